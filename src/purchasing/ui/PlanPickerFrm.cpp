/*
 * Goods picker shown beside the plan editor, with one source: a TBuyAprice list. LoadSource loads
 * the whole list behind a progress hint, FilterByCatalogue clears the search text and narrows the
 * list by catalogue code, and PickSource hands the current row to OnPick.
 */
#include "purchasing/ui/PlanPickerFrm.h"

#include "data/MemDataSet.h"
#include "purchasing/BuyAprice.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

TbuPlanPickerFrm::TbuPlanPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner, QStringLiteral("快速搜索(F3)")), list_(new TBuyAprice(this))
{
    setObjectName(QStringLiteral("buPlanPickerFrm"));
    AddSource(QStringLiteral("货物资料"), list_->DataSet(), 1285);
    FinishSources();
}

void TbuPlanPickerFrm::LoadSource(int index)
{
    Q_UNUSED(index);
    ShowHintPanel(QStringLiteral("正在查询数据,请稍候..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Repainting after every one of a few hundred thousand rows would cost
    // more than the load: the text follows in steps of about one percent.
    int step = 1;
    list_->OnProgress = [this, &step](int count, int row) {
        // The step is set on the first row: 25000 rows give a step of 250, while 100 rows or fewer
        // update on every row.
        if (row == 1)
            step = count > 100 ? count / 100 : 1;
        // The last row clears the hint instead of showing a count.
        if (row == count) {
            ShowHintPanel(QString());
        } else if (row % step == 0) {
            ShowHintPanel(QStringLiteral("请稍候,正在提取 %1 / %2").arg(row).arg(count));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    list_->Where()->Reset();
    list_->OpenWhere();
    // The handler captures step by reference, so it is removed before this method returns.
    list_->OnProgress = nullptr;
    ShowGridPanel();
}

void TbuPlanPickerFrm::FilterByCatalogue(int index, const QString &code)
{
    Q_UNUSED(index);
    SearchEdit()->clear();
    list_->FilterByCata(code);
}

bool TbuPlanPickerFrm::PickSource(int index)
{
    Q_UNUSED(index);
    return OnPick ? OnPick(list_->AsData()) : false;
}
