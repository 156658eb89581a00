#include "print/ui/Reporter.h"

#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "screens/ui/zqDBGrid.h"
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

// The columns a list prints: those the grid showing DataSet in Parent's
// window shows, in its order (without such a grid the data set's visible
// fields), leaving out the ones no row fills.
TListColumns ShownColumns(const TMemDataSet *dataSet, QWidget *parent)
{
    TListColumns columns;
    columns.SkipEmpty = true;
    if (!parent)
        return columns;
    for (const TzqDBGrid *grid : parent->window()->findChildren<TzqDBGrid *>())
        if (grid->DataSet() == dataSet) {
            for (int i = 0; i < grid->ColumnCount(); ++i)
                if (grid->Column(i).Visible)
                    columns.Fields << grid->Column(i).FieldName;
            break;
        }
    return columns;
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
        EnsureListTemplate(groupId, *dataSets.first(), parent ? parent->window()->windowTitle() : QString(),
                           ShownColumns(dataSets.first(), parent));
    OpenChooser(rep, groupId, parent);
}
