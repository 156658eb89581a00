/*
 * Runs the plan editor's goods picker with a single source, the TBuyAprice list. Its grid menu
 * also adds, edits and deletes goods, and each change is written back into the list. Loading
 * resets the list's conditions and opens it. Choosing a catalogue clears the quick search and
 * filters the list by catalogue code. A pick passes the current row to OnPick.
 */
#include "purchasing/plan/ui/PlanPickerFrm.h"

#include "data/MemDataSet.h"
#include "master/WareSet.h"
#include "master/ui/WareList.h"
#include "master/ui/WarecataTree.h"
#include "master/ui/buWareEditorFrm.h"
#include "purchasing/arrival/BuyAprice.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"
#include "session/Operator.h"

#include <QLabel>
#include <QLineEdit>

TbuPlanPickerFrm::TbuPlanPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner, QStringLiteral("快速搜索(F3)")), list_(new TBuyAprice(this))
{
    setObjectName(QStringLiteral("buPlanPickerFrm"));
    const int source = AddSource(QStringLiteral("货物资料"), list_->DataSet(), 1285);
    FinishSources();

    // The goods menu above the grid's own items: 新增, -, 修改, 删除..., -.
    TzqPopupMenu *menu = SourceGrid(source)->PopupMenuZq();
    // Each insert goes to the top of the menu, so the items are added bottom-up to give the order
    // in the comment above.
    menu->InsertSeparator(0);
    menu->AddItem(QStringLiteral("删除..."), [this] { DeleteWare(); }, true);
    menu->AddItem(QStringLiteral("修改"), [this] { EditWare(); }, true);
    menu->InsertSeparator(0);
    menu->AddItem(QStringLiteral("新增"), [this] { AddWare(); }, true);
}

namespace {
// Adapts TWareSet::SaveWare to the save callback that TbuWareEditorFrm::Execute takes.
bool saveWare(RWare &ware) { return TWareSet::SaveWare(ware); }
} // namespace

void TbuPlanPickerFrm::AddWare()
{
    // Add and edit check the goods list's right here; delete leaves that to TWareList's own
    // delete.
    CheckRight(TWareList::Right);
    RWare ware;
    const RWareCata cata = Tree()->SelectedCata();
    // A new goods starts in the catalogue selected in the tree, when there is one (Id above 0).
    if (cata.Id > 0) {
        ware.ClassId = cata.Id;
        ware.CataCode = cata.Code;
        ware.CataName = cata.Name;
    }
    if (TbuWareEditorFrm::Execute(ware, saveWare, this))
        list_->WriteWare(ware);
}

void TbuPlanPickerFrm::EditWare()
{
    CheckRight(TWareList::Right);
    // A closed or empty list has nothing to edit. A goods that no longer loads is skipped with no
    // message.
    if (!list_->IsOpen() || list_->DataSet()->IsEmpty())
        return;
    RWare ware;
    if (!TWareSet::LoadWare(list_->WareIdFld->AsInteger(), ware))
        return;
    if (TbuWareEditorFrm::Execute(ware, saveWare, this))
        list_->WriteWare(ware);
}

void TbuPlanPickerFrm::DeleteWare()
{
    if (!list_->IsOpen() || list_->DataSet()->IsEmpty())
        return;
    // The goods list's own delete of the pickers: its question, its
    // integrity message.
    const int id = list_->WareIdFld->AsInteger();
    TWareList goods;
    goods.SetOwnerWidget(this);
    // The row is removed only when the goods was found and DeleteAsked returned true.
    if (goods.OpenById(id) && goods.DeleteAsked())
        list_->RemoveWare(id);
}

void TbuPlanPickerFrm::LoadSource(int index)
{
    Q_UNUSED(index);
    // Each load resets the list's conditions first, so every reload starts from the full goods
    // list.
    LoadWithProgress(list_, [this] {
        list_->Where()->Reset();
        list_->OpenWhere();
    });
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
    // With no handler set, every pick is refused.
    return OnPick ? OnPick(list_->AsData()) : false;
}
