#include "print/ui/Reporter.h"

#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "session/Operator.h"

#include <QWidget>

namespace {

void OpenChooser(TRep &rep, int groupId, QWidget *parent)
{
    TReporterFrm frm(parent);
    frm.SetReper(&rep);
    frm.SetCanDesign(CurOperator.HasRight(10003));
    frm.SetGroupId(groupId);
    frm.exec();
}

} // namespace

void ShowReporter(TRep &rep, int groupId, QWidget *parent)
{
    CheckRight(10002);
    OpenChooser(rep, groupId, parent);
}

void PrintDataSets(const QList<TMemDataSet *> &dataSets, int groupId, QWidget *parent)
{
    CheckRight(10002);
    TProjRep rep;
    rep.AddDataSets(dataSets);
    if (!dataSets.isEmpty() && dataSets.first())
        EnsureListTemplate(groupId, *dataSets.first(), parent ? parent->window()->windowTitle() : QString());
    OpenChooser(rep, groupId, parent);
}
