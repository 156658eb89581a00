#include "purchasing/shared/ui/GenerateFromRows.h"

#include "data/MessageSink.h"

void TellSkippedRows(int skipped, int total, const QString &what)
{
    if (skipped < 1)
        return;
    if (skipped >= total)
        ShowMsgText(QStringLiteral("\r\n发现全部的%1条记录均已没有%2数量, 请重新选择\t").arg(skipped).arg(what));
    else
        ShowMsgText(QStringLiteral("\r\n发现有 %1 条记录已经没有%2数量, 我们已将其消除\t").arg(skipped).arg(what));
}
