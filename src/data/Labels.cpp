/*
 * Reads, edits and writes the name=caption lines of keyvalue key 37 that give configurable fields
 * their captions. A TLabels loads the lines once when it is built. GetLabel and SetLabel find a
 * line by a case-insensitive name prefix and work only on the in-memory list, and only Save writes
 * the joined text back. The static ware, inquiry and client name lists and the built-in caption
 * table produce the initial text and fill gaps in stored text.
 */
#include "data/Labels.h"

#include "data/KeyValue.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Splits on CRLF, LF or a lone CR, so text with any line ending parses. Empty lines, including the
// one after a trailing break, are dropped.
QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak, Qt::SkipEmptyParts);
}

const QHash<QString, QString> &initialCaptions()
{
    // Built once on first use and shared by every later lookup.
    static const QHash<QString, QString> captions = [] {
        QHash<QString, QString> c{
            {QStringLiteral("WareS01"), QStringLiteral("货号")},
            {QStringLiteral("WareS02"), QStringLiteral("品名")},
            {QStringLiteral("WareS03"), QStringLiteral("助查码")},
            {QStringLiteral("WareS04"), QStringLiteral("规格")},
            {QStringLiteral("WareS05"), QStringLiteral("品牌")},
            {QStringLiteral("WareS06"), QStringLiteral("封装")},
            {QStringLiteral("WareS07"), QStringLiteral("条码")},
            {QStringLiteral("WareS12"), QStringLiteral("基本单位")},
            {QStringLiteral("WareColorLabel"), QStringLiteral("颜色")},
            {QStringLiteral("WareSizeLabel"), QStringLiteral("材料")},
            {QStringLiteral("WarePropLabel"), QStringLiteral("图号")},
            {QStringLiteral("InquiryBillName"), QStringLiteral("询价单")},
            {QStringLiteral("InquiryDate"), QStringLiteral("询价日期")},
            {QStringLiteral("InquiryBillCode"), QStringLiteral("单号")},
            {QStringLiteral("InquiryBuyman"), QStringLiteral("采购员")},
            {QStringLiteral("InquiryNote"), QStringLiteral("备注")},
            {QStringLiteral("Client"), QStringLiteral("客户")},
            {QStringLiteral("ClientLookId"), QStringLiteral("助查码")},
            {QStringLiteral("Clientname"), QStringLiteral("客户名称")},
            {QStringLiteral("ClientLinkman"), QStringLiteral("联系人")},
            {QStringLiteral("ClientTel"), QStringLiteral("联系电话")},
            {QStringLiteral("ClientFax"), QStringLiteral("传真号码")},
            {QStringLiteral("ClientAddr"), QStringLiteral("联系地址")},
            {QStringLiteral("ClientZip"), QStringLiteral("邮编")},
            {QStringLiteral("ClientUrl"), QStringLiteral("网址")},
            {QStringLiteral("ClientEmail"), QStringLiteral("电子信箱")},
            {QStringLiteral("ClientLawman"), QStringLiteral("法人代表")},
            {QStringLiteral("ClientTaxId"), QStringLiteral("税号")},
            {QStringLiteral("ClientBank"), QStringLiteral("开户银行")},
            {QStringLiteral("ClientBankId"), QStringLiteral("银行帐号")},
            {QStringLiteral("ClientNote"), QStringLiteral("备注")},
        };
        // The spare goods fields are numbered in their own kind.
        for (int i = 8; i <= 11; ++i)
            c.insert(QStringLiteral("WareS%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("属性%1").arg(i - 7));
        // WareF01 to WareF05 get their own numbered caption kind with suffixes 1 to 5, so WareF03
        // ends in 3.
        for (int i = 1; i <= 5; ++i)
            c.insert(QStringLiteral("WareF%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("数值%1").arg(i));
        return c;
    }();
    return captions;
}

QStringList allLabelNames()
{
    // Ware, inquiry and client names in that order, which is also the line order InitialText
    // produces.
    return TLabels::WareLabelNames() + TLabels::InquiryLabelNames() + TLabels::ClientLabelNames();
}

} // namespace

// An empty stored text gives no lines, so every GetLabel falls back to the initial caption.
TLabels::TLabels() { lines_ = splitLines(TKeyValueSet::GetStr(SettingKey::Labels)); }

int TLabels::indexOf(const QString &name) const
{
    // The '=' in the prefix keeps Client from matching a ClientTel line. The first matching line
    // wins, and later duplicates are never read or rewritten.
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString TLabels::GetLabel(const QString &name) const
{
    const int i = indexOf(name);
    // The caption is everything after the name and '=', so a caption that itself contains '=' is
    // kept whole.
    return i < 0 ? InitialCaption(name) : lines_[i].mid(name.size() + 1);
}

void TLabels::SetLabel(const QString &name, const QString &caption)
{
    const QString line = name + QLatin1Char('=') + caption;
    const int i = indexOf(name);
    // A new name is appended at the end. An existing line is rewritten in place, keeping its
    // position and taking the spelling of the name passed in.
    if (i < 0)
        lines_ << line;
    else
        lines_[i] = line;
}

// Writes the lines joined by CRLF. SetStr also zeroes the other columns of the row.
bool TLabels::Save() const { return TKeyValueSet::SetStr(SettingKey::Labels, Text()); }

QStringList TLabels::WareLabelNames()
{
    QStringList names;
    // The numbers are zero-padded to two digits to match the caption table keys, e.g. WareS01 and
    // WareF05.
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

// A name outside the table falls back to itself.
QString TLabels::InitialCaption(const QString &name) { return initialCaptions().value(name, name); }

QString TLabels::InitialText()
{
    QStringList lines;
    for (const QString &name : allLabelNames())
        lines << name + QLatin1Char('=') + InitialCaption(name);
    // CRLF matches Text(), so the result splits back into the same lines.
    return lines.join(QStringLiteral("\r\n"));
}

QString TLabels::WithInitialCaptions(const QString &stored)
{
    TLabels labels(splitLines(stored));
    for (const QString &name : allLabelNames()) {
        const int i = labels.indexOf(name);
        // A caption counts as missing when it is empty after trimming or equals the name ignoring
        // case. For example, "wares02=WareS02" and "ClientTel=  " are both rewritten with the
        // initial caption, and other lines keep their order.
        const QString caption = i < 0 ? QString() : labels.lines_[i].mid(name.size() + 1).trimmed();
        if (caption.isEmpty() || caption.compare(name, Qt::CaseInsensitive) == 0)
            labels.SetLabel(name, InitialCaption(name));
    }
    return labels.Text();
}
