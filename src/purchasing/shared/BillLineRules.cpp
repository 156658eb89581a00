// The refusals of a save's lines that the store finds itself, beside the
// ones each document type checks before it (BillStore.h).
#include "purchasing/shared/BillStore.h"

#include "data/ChunkedQuery.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"

#include <QHash>
#include <QSet>

namespace
{

// The position of Name among the line columns followed by the link columns, compared
// case-insensitively, which is also its position in each row of values; -1 when the type has no
// such column.
int columnIndex(const TBillDescriptor &d, const QString &name)
{
    const QStringList columns = d.LineColumns + d.LinkColumns;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

QString BillStore::NegativeQtyLines(const TBillDescriptor &d, const QList<QVariantList> &values)
{
    // A type without a Qty column has nothing to check; NULL reads as 0. Example: quantities 2,
    // -1, 0, -3 name the lines "2, 4", counted from 1.
    const int qty = columnIndex(d, S("Qty"));
    if (qty < 0)
        return {};
    QStringList positions;
    for (int i = 0; i < values.size(); ++i)
        if (VariantToDouble(values[i].value(qty)) < 0)
            positions << QString::number(i + 1);
    return positions.isEmpty() ? QString() : S("明细表第 %1 行数量不能为负数.").arg(positions.join(S(", ")));
}

QString BillStore::SoleLinksTaken(const TBillDescriptor &d, int id, const QList<QVariantList> &values)
{
    // An empty SoleLinkColumn, or one not among the line and link columns, turns the check off.
    const int column = d.SoleLinkColumn.isEmpty() ? -1 : columnIndex(d, d.SoleLinkColumn);
    if (column < 0)
        return {};
    QList<int> links;
    QSet<int> seen;
    for (const QVariantList &line : values) {
        const int link = VariantToInt(line.value(column));
        // A link below 1 is no link; a link repeated within this save is queried once.
        if (link >= 1 && !seen.contains(link)) {
            seen.insert(link);
            links << link;
        }
    }
    // The Code of a document holding each link (the first by Code).
    QHash<int, QString> takenBy;
    // Lines of this document itself are left out by MastId; the in-list is kept as a %1
    // placeholder, filled from Links by OpenInChunks.
    OpenInChunks(*Database,
                 S("select d.%1, m.Code from %2 d inner join %3 m on m.Id=d.MastId where d.MastId<>:MastId and d.%1 "
                   "in (%4) order by m.Code")
                     .arg(d.SoleLinkColumn, d.DetailTable, d.HeaderTable, S("%1")),
                 links, {DBParam(S("MastId"), id)}, [&takenBy](const TMemDataSet &rows, int r) {
                     const int link = VariantToInt(rows.ValueAt(r, 0));
                     // The rows come ordered by Code, so keeping the first keeps the lowest Code.
                     if (!takenBy.contains(link))
                         takenBy.insert(link, rows.ValueAt(r, 1).toString());
                 });
    QString message;
    // Each line whose link is taken adds its own message, so two lines with the same link are both
    // named, by line number from 1 and the holder's Code.
    for (int i = 0; i < values.size(); ++i) {
        const auto it = takenBy.constFind(VariantToInt(values[i].value(column)));
        if (it != takenBy.cend())
            message += d.SoleLinkMessage.arg(i + 1).arg(it.value());
    }
    return message;
}
