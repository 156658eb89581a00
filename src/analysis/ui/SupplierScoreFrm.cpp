/*
 * Builds the supplier scorecard screen on the tracking frame. A date range and an optional
 * supplier filter go through Query into TSupplierScoreSet::Search, and the results fill the grid
 * bound to the set's data set. Print walks the grid's visible columns to choose what is printed
 * and which columns stay unsummed. ShowCharts opens a chart window on the same data set at its bar
 * page. Reset, called at the end of the constructor, sets the period to last month and clears the
 * supplier.
 */
#include "analysis/ui/SupplierScoreFrm.h"

#include "analysis/ui/ChartsFrm.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"

#include <QComboBox>

namespace SupplierScoreParts
{

// The captions are shared by the condition controls and the print variables, so screen and
// printout use the same labels.
const QString BeginCaption = QStringLiteral("日期(始)");
const QString EndCaption = QStringLiteral("日期(止)");
const QString SupplierCaption = QStringLiteral("供货商");

} // namespace SupplierScoreParts

TSupplierScoreFrm::TSupplierScoreFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("供应商评估"), QStringLiteral("供应商评估"), TSupplierScoreSet::Layout, parent),
      set_(new TSupplierScoreSet(this))
{
    using namespace SupplierScoreParts;
    setObjectName(QStringLiteral("SupplierScoreFrm"));
    // The controls are read directly: a scorecard always has a period.
    auto *c = new TBillConditions(this, TTrackingFrm::Conditions());
    begin_ = c->AddDate(0, 0, BeginCaption, QStringLiteral("BeginDate"));
    end_ = c->AddDate(0, 2, EndCaption, QStringLiteral("EndDate"));
    // With the checkboxes hidden, both dates always count, so Period can read them without
    // checking whether they are on.
    for (TzqDateTimePicker *date : {begin_, end_})
        date->SetShowCheckbox(false);
    supplier_ = c->AddKey(
        0, 4, SupplierCaption, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"));
    AddBottomMenuItem(QStringLiteral("图表分析"), [this] { ShowCharts(); });
    AddBottomMenuItem(QStringLiteral("打印"), [this] { Print(); });
    BindGrid(set_->DataSet(), {set_->OrdersFld, set_->LinesFld});
    // Reset runs last because it writes into begin_, end_ and supplier_, which must exist by then.
    Reset();
}

TScorePeriod TSupplierScoreFrm::Period() const
{
    const QDate a = begin_->AsDate().toDate();
    const QDate b = end_->AsDate().toDate();
    // Reversed dates are swapped: a begin on the 20th and an end on the 3rd give the period from
    // the 3rd to the 20th.
    return a <= b ? TScorePeriod{a, b} : TScorePeriod{b, a};
}

int TSupplierScoreFrm::SupplierId() const
{
    // With no selection this gives 0, and a negative id is raised to 0. Print then leaves the
    // supplier value empty.
    return supplier_->HasSelection() ? std::max(0, supplier_->SelectedId()) : 0;
}

void TSupplierScoreFrm::Query()
{
    const TScorePeriod period = Period();
    // An invalid period runs no search, and the grid keeps its previous rows.
    if (!period.IsValid())
        return;
    const int supplierId = SupplierId();
    RunLoad([this, &period, supplierId] { set_->Search(period, supplierId); });
}

void TSupplierScoreFrm::Reset()
{
    const TScorePeriod last = TScorePeriod::LastMonth(QDate::currentDate());
    begin_->SetAsDate(last.Begin);
    end_->SetAsDate(last.End);
    // Index -1 leaves the supplier box with nothing chosen.
    supplier_->setCurrentIndex(-1);
}

void TSupplierScoreFrm::Print()
{
    using namespace SupplierScoreParts;
    const TScorePeriod period = Period();
    const QString day = QStringLiteral("yyyy-MM-dd");
    // Each entry gives a variable name, its caption and its value. The supplier value stays empty
    // when SupplierId is 0.
    const QList<TPrintCondition> vars{
        {QStringLiteral("BeginDate"), BeginCaption, period.Begin.toString(day)},
        {QStringLiteral("EndDate"), EndCaption, period.End.toString(day)},
        {QStringLiteral("Supplier"), SupplierCaption, SupplierId() > 0 ? supplier_->currentText() : QString()}};
    // The shown columns in the grid's order; rates and averages are not
    // summed.
    QList<TField *> printed;
    QList<TField *> noSum;
    TzqDBGrid *grid = Grid();
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i).Visible)
            if (TField *f = grid->ColumnField(i)) {
                printed << f;
                // Only the order and line counts are summed; every other printed column goes into
                // noSum.
                if (f != set_->OrdersFld && f != set_->LinesFld)
                    noSum << f;
            }
    PrintRows(TSupplierScoreSet::Group, printed, vars, noSum);
}

TChartsFrm *TSupplierScoreFrm::ShowCharts(TField *measure)
{
    if (!measure) {
        // The first sort key, when it is a measure.
        const QString sort = set_->DataSet()->Sort().section(QLatin1Char(','), 0, 0).trimmed();
        const QString name = sort.section(QLatin1Char(' '), 0, 0);
        // The match ignores case. A sort key that is not among the measures leaves measure null.
        for (TField *f : set_->Measures())
            if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0)
                measure = f;
    }
    if (!measure)
        measure = set_->OnTimeFld;
    auto *charts = new TChartsFrm(this);
    charts->SetDataSet(set_->DataSet());
    charts->SetPage(TChartsFrm::BarPage);
    QComboBox *y = charts->BarYField();
    // The measure is looked up by its field name among the list's item data. When it is absent,
    // findData returns -1 and the list has no choice.
    y->setCurrentIndex(y->findData(measure->FieldName));
    // The page and the Y field are set first, so the first drawing already shows the chosen
    // measure.
    charts->AnalyseBars();
    charts->show();
    return charts;
}

TSupplierScoreFrm *ShowSupplierScore(QWidget *owner)
{
    // The screen is parented to the owner's top-level window, not to the owner widget itself.
    auto *frm = new TSupplierScoreFrm(owner ? owner->window() : nullptr);
    frm->setWindowState(frm->windowState() | Qt::WindowMaximized);
    frm->show();
    return frm;
}
