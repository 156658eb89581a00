/*
 * Builds the two goods summaries. One is per goods item, with its twelve texts and an average
 * price. The other is per catalogue class, with the class name and its full path. Both sum the
 * arrival lines per goods Id in a subquery before joining ware, and the class set then groups
 * those sums by ClassId. Calculated columns come back null from the statement. The goods set
 * divides Fund by Qty after reading. The class set fills name and path from names_, which holds
 * the catalogue read at construction and again on every Calculate.
 */
#include "analysis/BuySumWareSets.h"

#include "data/ColumnStore.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "master/WareCataSet.h"
#include "purchasing/shared/BillRecord.h"

#include <cmath>

TBuysum4wareSet::TBuysum4wareSet(QObject *owner) : TBuySumSet(S("货品"), Layout, Group, owner)
{
    WareIdFld = AddField(TFieldType::Integer, S("WareId"), -1, false, QString());
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddField(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    AddSums();
    AvgPriceFld = AddField(TFieldType::Float, S("AvgPrice"), -1, true, S("平均单价"));
    AvgPriceFld->DisplayFormat = S("0.##");
}

QVariant TBuysum4wareSet::AveragePrice(double qty, double fund)
{
    // Sums of fractions leave a trace where the figures cancel out.
    if (std::fabs(qty) < 1e-9)
        return {};
    return fund / qty;
}

QString TBuysum4wareSet::Head() const
{
    // The lines are summed per goods first and the goods texts joined to
    // the sums. The goods Id is grouped as an expression: grouped by the
    // column, the embedded engine walks the goods index and reads every line
    // out of order, five times slower.
    return S("select s.WareId, ") + WareTextSelect() +
           S(", s.Qty, s.Fund, null as AvgPrice from (select d.WareId+0 as WareId, ") + SignedSums();
}

QString TBuysum4wareSet::Tail() const
{
    return S(" group by d.WareId+0) s inner join ware w on w.Id=s.WareId order by w.Code, s.WareId");
}

void TBuysum4wareSet::Calculate(TColumnStore &rows)
{
    const size_t qty = size_t(QtyFld->Index()), fund = size_t(FundFld->Index()), avg = size_t(AvgPriceFld->Index());
    for (size_t r = 0; r < rows.RowCount(); ++r) {
        double q = 0, f = 0;
        rows.Number(r, qty, q);
        rows.Number(r, fund, f);
        const QVariant price = AveragePrice(q, f);
        // With a null price, the column keeps the null the statement returned.
        if (!price.isNull())
            rows.SetReal(r, avg, price.toDouble());
    }
}

TBuysum4Wareclass::TBuysum4Wareclass(QObject *owner)
    : TBuySumSet(S("货品分类"), Layout, Group, owner), catalogue_(new TWareCataSet(this))
{
    ClassIdFld = AddField(TFieldType::String, S("ClassId"), 50, false, QString());
    WareClassNameFld = AddField(TFieldType::String, S("WareClassName"), 50, true, S("货品类别"));
    WareClassPathFld = AddField(TFieldType::String, S("WareClassPath"), 250, true, S("货品分类"));
    AddSums();
    readCatalogue();
}

void TBuysum4Wareclass::readCatalogue()
{
    catalogue_->Open();
    // The full path from the dotted codes: "1.3." lies below "1.".
    const TMemDataSet &ds = *catalogue_->DataSet();
    QHash<QString, QString> nameOfCode;
    for (int r = 0; r < ds.RecordCount(); ++r)
        nameOfCode.insert(ds.ValueAt(r, catalogue_->CodeFld->Index()).toString(),
                          ds.ValueAt(r, catalogue_->NameFld->Index()).toString());
    names_.clear();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const QString code = ds.ValueAt(r, catalogue_->CodeFld->Index()).toString();
        QString path = S("\\");
        // Each dot ends a prefix code. For "1.3." the prefixes are "1." and "1.3.", so the path is
        // "\" + name of "1." + "\" + name of "1.3." + "\". A prefix with no catalogue row adds
        // nothing.
        for (qsizetype dot = code.indexOf(QLatin1Char('.')); dot >= 0; dot = code.indexOf(QLatin1Char('.'), dot + 1)) {
            const auto it = nameOfCode.constFind(code.left(dot + 1));
            if (it != nameOfCode.cend())
                path += *it + QLatin1Char('\\');
        }
        // Keyed by the class Id as decimal text, so it can be looked up with the ClassId text that
        // Calculate reads from each row.
        names_.insert(QString::number(VariantToInt(ds.ValueAt(r, catalogue_->IdFld->Index()))),
                      {ds.ValueAt(r, catalogue_->NameFld->Index()).toString(), path});
    }
}

QString TBuysum4Wareclass::Head() const
{
    // Per goods first, as the goods object does; the names are looked up
    // after reading.
    return S("select w.ClassId, null as WareClassName, null as WareClassPath, sum(s.Qty) as Qty, sum(s.Fund) as "
             "Fund from (select d.WareId+0 as WareId, ") +
           SignedSums();
}

QString TBuysum4Wareclass::Tail() const
{
    return S(" group by d.WareId+0) s inner join ware w on w.Id=s.WareId group by w.ClassId order by w.ClassId");
}

void TBuysum4Wareclass::Calculate(TColumnStore &rows)
{
    // Reread on every search, so classes added or renamed since construction are named.
    readCatalogue();
    const size_t id = size_t(ClassIdFld->Index()), name = size_t(WareClassNameFld->Index()),
                 path = size_t(WareClassPathFld->Index());
    for (size_t r = 0; r < rows.RowCount(); ++r) {
        const QString *key = rows.Text(r, id);
        if (!key)
            continue; // unclassified goods
        const auto it = names_.constFind(*key);
        // A ClassId with no catalogue row keeps a null name and path.
        if (it == names_.cend())
            continue;
        rows.SetText(r, name, it->Name);
        rows.SetText(r, path, it->Path);
    }
}
