/*
 * Builds the next code of a table from a prefix, the server clock's year and month, and the
 * largest code of that month. The largest code is read through the shared record set, and its
 * numeric tail plus one is zero-padded to at least four digits.
 */
#include "data/NewCode.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"

QString GetNewCode(const QString &prefix, const QString &table)
{
    const QString month = Database->ServerNow().toString(QStringLiteral("yyMM"));
    const QString head = prefix + month;
    // Among codes of the month the longest ones hold the largest sequence;
    // among equally long ones the text order is the number order.
    SharedRecordSet->OpenSql(QStringLiteral("select max(Code) from %1 where Code like :Pattern and "
                                            "length(Code)=(select max(length(Code)) from %1 where Code like :Pattern)")
                                 .arg(table),
                             {DBParam(QStringLiteral("Pattern"), head + QLatin1Char('%'))});
    const QString largest = SharedRecordSet->FirstValue().toString();
    int sequence = 1;
    if (!largest.isEmpty()) {
        bool ok = false;
        // The sequence is whatever follows Prefix and yymm: a largest code ending in "0012" gives
        // digits "0012", last 12 and a new code ending in "0013". After "9999" comes "10000",
        // because the width of 4 is only a minimum.
        const QString digits = largest.mid(head.size());
        const int last = digits.toInt(&ok);
        // toInt accepts a leading sign, so a signed tail is refused here explicitly.
        if (!ok || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
            throw EDatabaseError(QStringLiteral("'%1' 不是有效的单号").arg(largest));
        sequence = last + 1;
    }
    return head + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}
