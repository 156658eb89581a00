// Placeholder until the template designer exists.
#include "reports/ui/ReportDesigner.h"

#include "data/MessageSink.h"

void ShowDesigner(TRep &, QWidget *) { ShowMsg(QStringLiteral("该功能尚未提供.")); }
