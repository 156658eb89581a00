/*
 * Turns the last purchase prices of a goods into text. Each read goes through
 * TOrderLastPrices::Find with a limit of three. LastPriceEntries makes one "price  supplier  date"
 * string per price, and LastPricesLine joins those strings into the one line the pickers show.
 * TOrderPricesFrm::ShowWare puts each price on its own label line, with supplier and date on the
 * line below, and keeps the one-line entries for Entries(). Goods ids below 1 read nothing.
 */
#include "purchasing/order/ui/OrderPricesFrm.h"

#include "data/Field.h"
#include "data/FormatFloat.h"
#include "purchasing/order/OrderLastPrices.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

QString priceText(const RLastPrice &p)
{
    // A NULL price shows as "-"; any other price is formatted with the shared PriceFormat.
    return p.Price.isNull() ? QStringLiteral("-") : FormatFloat(PriceFormat, VariantToDouble(p.Price));
}

QString dateText(const RLastPrice &p)
{
    const QVariant date = Tracking::DateValue(p.BizDate);
    // A date that Tracking::DateValue turns into NULL gives empty text, so that entry ends in two
    // spaces.
    return date.isNull() ? QString() : date.toDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QStringList LastPriceEntries(int wareId)
{
    QStringList out;
    // No goods: the list is empty and no query is run.
    if (wareId < 1)
        return out;
    for (const RLastPrice &p : TOrderLastPrices::Find(wareId, 3))
        out << QStringLiteral("%1  %2  %3").arg(priceText(p), p.SupplierName, dateText(p));
    return out;
}

QString LastPricesLine(int wareId)
{
    // Empty text means no goods, unlike "最近进价: 无", which is a real goods with no prices. Two
    // prices give "最近进价: a; b".
    if (wareId < 1)
        return QString();
    const QStringList entries = LastPriceEntries(wareId);
    return QStringLiteral("最近进价: %1")
        .arg(entries.isEmpty() ? QStringLiteral("无") : entries.join(QStringLiteral("; ")));
}

TOrderPricesFrm::TOrderPricesFrm(QWidget *parent)
    : QGroupBox(QStringLiteral("最近进价"), parent), text_(new QLabel(this))
{
    setObjectName(QStringLiteral("OrderPricesFrm"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(text_);
    setMinimumWidth(120);
}

void TOrderPricesFrm::ShowWare(int wareId)
{
    wareId_ = wareId;
    // Cleared before the query, so a goods id below 1 leaves Entries() empty and the label blank.
    entries_.clear();
    // Price on one line, supplier and date below: the side panel is narrow.
    QStringList lines;
    if (wareId > 0)
        for (const RLastPrice &p : TOrderLastPrices::Find(wareId, 3)) {
            entries_ << QStringLiteral("%1  %2  %3").arg(priceText(p), p.SupplierName, dateText(p));
            lines << priceText(p) << QStringLiteral("%1 %2").arg(p.SupplierName, dateText(p)).trimmed();
        }
    // Only a real goods with no price history gets "无"; for an id below 1 the label stays empty.
    if (wareId > 0 && entries_.isEmpty())
        lines << QStringLiteral("无");
    text_->setText(lines.join(QLatin1Char('\n')));
}

QStringList TOrderPricesFrm::Entries() const
{
    return entries_;
}
