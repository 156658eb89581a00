#include "purchasing/ui/PlanFinderFrm.h"

#include "screens/ui/Mall.h"
#include "master/WareCaptions.h"
#include "purchasing/PlanSet.h"
#include "master/ui/UisComboBox.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>

std::function<void(TbuPlanFinderFrm *)> TbuPlanFinderFrm::OnCreated;

TbuPlanFinderFrm::TbuPlanFinderFrm(TPlanSet *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), 1260, parent), set_(set), begin_(new TzqDateTimePicker(this)),
      end_(new TzqDateTimePicker(this)), dept_(new TComboBox(this)), type_(new TComboBox(this)),
      audit_(new TComboBox(this)), batchNo_(new TzqEdit(this)), code_(new TzqEdit(this))
{
    setObjectName(QStringLiteral("buPlanFinderFrm"));
    for (TzqDateTimePicker *date : {begin_, end_}) {
        date->SetShowCheckbox(true);
        date->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    LoadDepts(*dept_);
    LoadPlanTypes(*type_);
    LoadAuditStates(*audit_);
    for (TzqEdit *&edit : ware_)
        edit = new TzqEdit(this);

    QGridLayout *g = Conditions();
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    g->addWidget(label(QStringLiteral("时间段")), 0, 0);
    g->addWidget(begin_, 0, 1);
    g->addWidget(label(QStringLiteral("至")), 0, 2);
    g->addWidget(end_, 0, 3);
    g->addWidget(label(QStringLiteral("编号")), 0, 4);
    g->addWidget(code_, 0, 5);
    g->addWidget(label(QStringLiteral("部门")), 1, 0);
    g->addWidget(dept_, 1, 1);
    g->addWidget(label(QStringLiteral("类别")), 1, 2);
    g->addWidget(type_, 1, 3);
    g->addWidget(label(QStringLiteral("批号")), 1, 4);
    g->addWidget(batchNo_, 1, 5);
    g->addWidget(label(QStringLiteral("审核")), 2, 0);
    g->addWidget(audit_, 2, 1);
    for (int i = 0; i < 3; ++i) {
        g->addWidget(label(WareCaption(QStringLiteral("WareS%1").arg(i + 1, 2, 10, QLatin1Char('0')))), 3, 2 * i);
        g->addWidget(ware_[i], 3, 2 * i + 1);
    }
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
}

bool TbuPlanFinderFrm::ShowForm(TPlanSet *set)
{
    TbuPlanFinderFrm frm(set, nullptr);
    frm.Reset();
    if (QWidget *main = MainWindow() ? MainWindow() : QApplication::activeWindow())
        frm.move(main->window()->frameGeometry().center() - frm.rect().center());
    if (OnCreated)
        OnCreated(&frm);
    return frm.exec() == QDialog::Accepted;
}

void TbuPlanFinderFrm::Reset()
{
    begin_->SetAsDate(QVariant());
    end_->SetAsDate(QVariant());
    for (TzqEdit *edit : {batchNo_, code_, ware_[0], ware_[1], ware_[2]})
        edit->clear();
    for (TComboBox *box : {dept_, type_, audit_})
        box->setCurrentIndex(-1);
}

void TbuPlanFinderFrm::Query()
{
    TPlanWhere *w = set_->Where();
    w->Reset();
    w->BeginDateFld->SetValue(begin_->AsDate());
    w->EndDateFld->SetValue(end_->AsDate());
    const int deptId = dept_->SelectedId();
    w->DeptIdFld->SetValue(deptId > 0 ? QVariant(deptId) : QVariant());
    w->DeptNameFld->SetValue(deptId > 0 ? dept_->currentText() : QString());
    const int typeId = type_->SelectedId();
    w->TypeIdFld->SetValue(typeId > 0 ? QVariant(typeId) : QVariant());
    w->TypeNameFld->SetValue(typeId > 0 ? type_->currentText() : QString());
    w->BatchNoFld->SetValue(batchNo_->text());
    w->CodeFld->SetValue(code_->text());
    for (int i = 0; i < 3; ++i)
        w->WareSFld[i]->SetValue(ware_[i]->text());
    w->CheckedFld->SetValue(audit_->Value());
    set_->OpenWhere();
}
