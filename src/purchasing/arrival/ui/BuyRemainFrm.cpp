/*
 * Shows the order line of the current arrival line as plain text in a label, one entry per line.
 * It keeps the entries and the excess flag so that Entries() and ShowsExcess() report what is on
 * screen. ShowOrderLine subtracts what this arrival brings from what was awaited, formats
 * quantities with QtyFormat without trailing zeros, and turns the text red when the rounded
 * remainder is below zero.
 */
#include "purchasing/arrival/ui/BuyRemainFrm.h"

#include "data/Field.h"
#include "data/FormatFloat.h"
#include "session/CommonSettings.h"

#include <QLabel>
#include <QVBoxLayout>

TBuyRemainFrm::TBuyRemainFrm(QWidget *parent) : QGroupBox(QStringLiteral("订单未到"), parent), text_(new QLabel(this))
{
    setObjectName(QStringLiteral("BuyRemainFrm"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(text_);
    setMinimumWidth(120);
}

void TBuyRemainFrm::ShowNone()
{
    display({QStringLiteral("无订单")}, false);
}

void TBuyRemainFrm::ShowOrderLine(const QString &orderCode, const QVariant &awaited, double arriving)
{
    // The quantity format rounds; its trailing zeros only crowd the panel.
    auto qty = [](double value) {
        QString text = FormatFloat(QtyFormat, value);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
    };
    // A null value means the order line no longer exists, so nothing is subtracted.
    if (awaited.isNull()) {
        display({orderCode, QStringLiteral("订单明细已不存在")}, false);
        return;
    }
    const double before = VariantToDouble(awaited);
    const double after = before - arriving;
    QStringList entries{orderCode, QStringLiteral("未到: %1").arg(qty(before)),
                        QStringLiteral("本单: %1").arg(qty(arriving))};
    // The quantity format decides what counts as equal.
    const bool excess = FormatFloat(QtyFormat, after).toDouble() < 0;
    entries << (excess ? QStringLiteral("超出: %1").arg(qty(-after)) : QStringLiteral("剩余: %1").arg(qty(after)));
    display(entries, excess);
}

void TBuyRemainFrm::display(const QStringList &entries, bool excess)
{
    entries_ = entries;
    excess_ = excess;
    text_->setText(entries.join(QLatin1Char('\n')));
    QPalette p = text_->palette();
    // The colour is set on every call so that an earlier red does not stay after the excess is
    // gone.
    p.setColor(QPalette::WindowText, excess ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    text_->setPalette(p);
}
