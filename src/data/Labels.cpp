#include "data/Labels.h"

#include "data/KeyValue.h"

#include <QRegularExpression>

TLabels::TLabels()
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    lines_ = TKeyValueSet::GetStr(SettingKey::Labels).split(lineBreak, Qt::SkipEmptyParts);
}

int TLabels::indexOf(const QString &name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString TLabels::GetLabel(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? name : lines_[i].mid(name.size() + 1);
}

void TLabels::SetLabel(const QString &name, const QString &caption)
{
    const QString line = name + QLatin1Char('=') + caption;
    const int i = indexOf(name);
    if (i < 0)
        lines_ << line;
    else
        lines_[i] = line;
}

bool TLabels::Save() const { return TKeyValueSet::SetStr(SettingKey::Labels, Text()); }

QStringList TLabels::WareLabelNames()
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("WareS%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 5; ++i)
        names << QStringLiteral("WareF%1").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("WareColorLabel") << QStringLiteral("WareSizeLabel") << QStringLiteral("WarePropLabel");
    return names;
}

QStringList TLabels::InquiryLabelNames()
{
    return {QStringLiteral("InquiryBillName"), QStringLiteral("InquiryDate"), QStringLiteral("InquiryBillCode"),
            QStringLiteral("InquiryBuyman"), QStringLiteral("InquiryNote")};
}

QStringList TLabels::ClientLabelNames()
{
    return {QStringLiteral("Client"),       QStringLiteral("ClientLookId"), QStringLiteral("Clientname"),
            QStringLiteral("ClientLinkman"), QStringLiteral("ClientTel"),   QStringLiteral("ClientFax"),
            QStringLiteral("ClientAddr"),   QStringLiteral("ClientZip"),    QStringLiteral("ClientUrl"),
            QStringLiteral("ClientEmail"),  QStringLiteral("ClientLawman"), QStringLiteral("ClientTaxId"),
            QStringLiteral("ClientBank"),   QStringLiteral("ClientBankId"), QStringLiteral("ClientNote")};
}
