/*
 * The application line report and the colouring shared with "我的任务". AppProgressCellStyle decides
 * cell colours from the applied, ordered and arrived quantities of the painted row. The
 * constructor lays out the conditions, including a goods picker and an "更多条件" box that shows or
 * hides three goods texts and the notes. Query writes the conditions into the set's Where, clears
 * the hidden ones, and adds the picked goods and plan line before loading. ChangeBuyer writes the
 * picked employee into the current line at once, and the two Show functions differ in whether they
 * check a right, set a plan line and load immediately.
 */
#include "purchasing/tracking/ui/AppReportsFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/EmployeeSet.h"
#include "master/WareCaptions.h"
#include "master/WareSet.h"
#include "master/ui/EmployeeList.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarePick.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/PickerFrm.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

const QString NotesCaption = QStringLiteral("备注");

} // namespace

void AppProgressCellStyle(const TAppProgress &set, QStyleOptionViewItem &option, const TField *field)
{
    // The tick column gets its own painting and no quantity colour.
    if (field == set.CheckBoxFld) {
        PaintTickCell(option, field);
        return;
    }
    // Only the ordered and arrived cells are coloured; every other cell keeps its default look.
    if (field != set.OrderQtyFld && field != set.ArriveQtyFld)
        return;
    // CellValue reads the row of the cell being painted, so each comparison is within one line.
    const double applied = VariantToDouble(CellValue(option, set.AppQtyFld));
    const double ordered = VariantToDouble(CellValue(option, set.OrderQtyFld));
    // For example, 12 ordered against 10 applied paints the ordered cell red.
    if (field == set.OrderQtyFld) {
        if (ordered > applied)
            PaintCellText(option, Qt::red);
        return;
    }
    const double arrived = VariantToDouble(CellValue(option, set.ArriveQtyFld));
    // Red takes precedence over blue. With 10 applied and 12 ordered, 8 arrived is blue; with 10
    // ordered, 11 arrived is red.
    if (arrived > ordered || arrived > applied)
        PaintCellText(option, Qt::red);
    else if (arrived < applied)
        PaintCellText(option, Qt::blue);
}

TAppReportsFrm::TAppReportsFrm(QWidget *parent)
    : TLineTrackingFrm(QStringLiteral("申请明细表"), QStringLiteral("采购申请报表"), PrintGroup, parent),
      set_(new TAppProgress(this)), ware_(new TPickEdit(this)), more_(new QCheckBox(QStringLiteral("更多条件"), this))
{
    setObjectName(QStringLiteral("AppReportsFrm"));
    TBillConditions &c = *conditions_;
    c.AddDateRange(0, 0);
    c.AddDate(0, 4, QStringLiteral("期限"), QStringLiteral("TimeLimit"));
    c.AddKey(
        0, 6, QStringLiteral("部门"), [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    c.AddKey(
        1, 0, QStringLiteral("申请人"), [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("AppmanId"),
        QStringLiteral("AppmanName"));
    c.AddKey(
        1, 2, QStringLiteral("采购员"), [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    c.AddText(1, 4, QStringLiteral("单号"), QStringLiteral("AppCode"));
    c.AddText(1, 6, QStringLiteral("编号"), QStringLiteral("Code"));
    completion_ = c.AddValue(
        2, 0, QStringLiteral("到货"), [](TComboBox &b) { LoadCompletionStates(b); }, QStringLiteral("Finished"));
    c.AddAudit(2, 2, QStringLiteral("Checks"));
    AddCatalogue(2, 4);
    // The goods picker sits at grid row 2, column 7, and the "更多条件" box spans row 3.
    QGridLayout *g = Conditions();
    ware_->SetKind(WarePickKind());
    ChoiceOnlyEdit(*ware_);
    g->addWidget(new QLabel(QStringLiteral("货物"), this), 2, 6);
    g->addWidget(ware_, 2, 7);
    g->addWidget(more_, 3, 0, 1, 2);
    c.AddWareTexts(4, 0);
    c.AddText(4, 6, NotesCaption, QStringLiteral("Notes"));
    connect(more_, &QCheckBox::toggled, this, &TAppReportsFrm::showMore);
    // The extra conditions start hidden, matching the unticked box.
    showMore(false);

    BindLines(set_, {set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld, set_->ResidualQtyFld});

    AddMenuItem(QStringLiteral("指定采购员..."), [this] { ChangeBuyer(); });
    AddMenuItem(QStringLiteral("中止/取消"), [this] { ToggleTerminate(); });
    AddMenuItem(QStringLiteral("打开订单信息"), [this] {
        if (HasRow())
            ShowOrderReportsOfLine(this, 0, set_->AppdlIdFld->AsInteger());
    });
    AddMenuItem(QStringLiteral("调出申请单"), [this] { OpenApplication(); });
    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });

    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { OpenApplication(); });
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        // The ComFlag cell is red when the line has a ComId; the rest is coloured as on "我的任务".
        if (field == set_->ComFlagFld) {
            if (!CellValue(option, set_->ComIdFld).isNull())
                PaintCellText(option, Qt::red);
            return;
        }
        AppProgressCellStyle(*set_, option, field);
    };
}

void TAppReportsFrm::showMore(bool on)
{
    // Caption and Control may return null, so the loop skips missing widgets.
    QList<QWidget *> widgets{conditions_->Caption(NotesCaption), conditions_->Control(NotesCaption)};
    for (int i = 0; i < 3; ++i) {
        widgets << conditions_->WareEdit(i) << conditions_->Caption(WareCaption(WareTextName(i)));
    }
    for (QWidget *w : widgets)
        if (w)
            w->setVisible(on);
}

void TAppReportsFrm::Reset()
{
    conditions_->Reset();
    cata_->ClearPicked();
    ware_->ClearPicked();
    // Reset also drops the plan line condition set by ShowAppReportsOfPlanLine.
    planLine_ = 0;
}

void TAppReportsFrm::Query()
{
    TAppDetailWhere *w = set_->Where();
    conditions_->Write(w);
    // Hidden goods texts and notes are cleared even if they still hold text, so they do not narrow
    // the result.
    if (!more_->isChecked()) {
        // Hidden conditions do not restrict.
        for (TField *f : w->WareSFld)
            f->Clear();
        w->NotesFld->Clear();
    }
    const RWare ware = ware_->GetPicked<RWare>();
    w->WareIdFld->SetValue(ware.Id > 0 ? QVariant(ware.Id) : QVariant());
    w->PlandlIdFld->SetValue(planLine_ > 0 ? QVariant(planLine_) : QVariant());
    LoadByCatalogue(set_, cata_);
    ShowRowCount();
}

void TAppReportsFrm::ChangeBuyer()
{
    if (!HasRow())
        return;
    TEmployeeList list;
    list.SetOwnerWidget(this);
    list.OpenAll();
    // The picker opens on the row's current buyer.
    list.DataSet()->Locate(QStringLiteral("Id"), set_->BuymanIdFld->AsInteger());
    // The picker stays open when the line could not be changed.
    list.OnPick = [this](const REmployee &buyer) { return set_->SetBuyer(buyer); };
    ShowPicker(&list, list.DataSet(), 1214, this);
    // OnPick is cleared after ShowPicker returns, so the callback that captures this screen is not
    // used again.
    list.OnPick = nullptr;
}

void TAppReportsFrm::OpenApplication() { OpenBillOfRow(TBillKind::App); }

void TAppReportsFrm::Print()
{
    // The goods condition is always printed; the three goods texts and the notes are printed only
    // while "更多条件" is ticked.
    QList<TPrintCondition> more{{QStringLiteral("Ware"), QStringLiteral("货物"), ware_->text()}};
    if (more_->isChecked()) {
        for (int i = 0; i < 3; ++i)
            more.append({WareTextName(i), WareCaption(WareTextName(i)), conditions_->WareEdit(i)->text()});
        more.append({QStringLiteral("Notes"), NotesCaption, ConditionText(conditions_->Control(NotesCaption))});
    }
    PrintLines(PrintGroup,
               {set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld, set_->ResidualQtyFld,
                set_->BuymanNameFld},
               {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                {QStringLiteral("EndDate"), QStringLiteral("至")},
                {QStringLiteral("TimeLimit"), QStringLiteral("期限")},
                {QStringLiteral("Dept"), QStringLiteral("部门")},
                {QStringLiteral("Appman"), QStringLiteral("申请人")},
                {QStringLiteral("Buyman"), QStringLiteral("采购员")},
                {QStringLiteral("AppCode"), QStringLiteral("单号")},
                {QStringLiteral("Code"), QStringLiteral("编号")},
                {QStringLiteral("Finished"), QStringLiteral("到货")},
                {QStringLiteral("Checked"), QStringLiteral("审核")}},
               more);
}

TAppReportsFrm *ShowAppReports(QWidget *owner)
{
    auto *frm = new TAppReportsFrm(owner ? owner->window() : nullptr);
    // The screen is reset and shown without loading; loading waits for "查找".
    frm->Reset();
    frm->show();
    return frm;
}

TAppReportsFrm *ShowAppReportsOfPlanLine(QWidget *owner, int plandlId)
{
    // The right is checked before the screen is built.
    CheckRight(TAppReportsFrm::Right);
    auto *frm = new TAppReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    // The plan line must be set after Reset, because Reset sets it back to 0.
    frm->SetPlanLine(plandlId);
    frm->show();
    frm->Query();
    return frm;
}
