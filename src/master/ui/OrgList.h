#pragma once

#include "master/MasterLists.h"
#include "print/ui/Reporter.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickerFrm.h"
#include "screens/ui/ViewList.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <type_traits>

// A master list on a screen: the list logic of Core (master/MasterLists.h)
// with the list's editor, its print template group and the fields a
// picker's search box offers. A list class derives from it and fills the
// settings below in its constructor.
template <class Core>
class TOrgList : public Core, public IViewList {
public:
    using Rec = typename Core::TRecord;
    // Opens the list's editor on Rec with the save callback; true on OK.
    using TEditor = std::function<bool(const Rec &rec, const std::function<bool(Rec &)> &onSave, QWidget *owner)>;

    explicit TOrgList(QObject *owner = nullptr) : Core(owner) {}

    void AddItem() override { openEditor(this->RecordToAdd()); }

    void EditItem() override
    {
        if (const std::optional<Rec> rec = this->RecordToEdit())
            openEditor(*rec);
    }

    void DeleteItem() override { this->DeleteWithConfirm(); }

    // Reopens with the list's own statement (goods: with the conditions of
    // Where()).
    void RefreshList() override
    {
        if constexpr (requires(Core &c) { c.OpenWhere(); })
            this->OpenWhere();
        else
            this->OpenAll();
    }

    void PrintList() override { PrintDataSets({this->DataSet()}, PrintGroup, owner_); }

    QStringList SearchFields() const override { return SearchFieldNames; }

    bool PickCurrent() override { return Core::PickCurrent(); }

    bool ImportItems() override { return this->RunImport(owner_, ShowNotAvailable); }

    TMemDataSet *ListDataSet() override { return this->DataSet(); }
    void SetOwnerWidget(QWidget *owner) override { owner_ = owner; }
    QWidget *OwnerWidget() const { return owner_; }

protected:
    int PrintGroup = 0;
    TEditor Editor;
    QStringList SearchFieldNames;

private:
    void openEditor(const Rec &rec)
    {
        if (Editor)
            Editor(rec, [this](Rec &r) { return this->SaveRow(r); }, owner_);
    }

    QPointer<QWidget> owner_;
};

// Opens the general picker on List (opened here, positioned on LocateId)
// with the grid layout LayoutId; the chosen record, or nothing. The pick
// event is set for this one choice.
template <class List>
auto PickFromList(List &list, int layoutId, int locateId, QWidget *parent) -> std::optional<typename List::TRecord>
{
    using Rec = typename List::TRecord;
    std::optional<Rec> chosen;
    list.SetOwnerWidget(parent);
    list.RefreshList();
    list.DataSet()->Locate(QStringLiteral("Id"), locateId);
    list.OnPick = [&chosen](const Rec &rec) {
        chosen = rec;
        return true;
    };
    ShowPicker(&list, list.DataSet(), layoutId, parent);
    list.OnPick = nullptr;
    return chosen;
}

// The chooser of a list kind: the general picker over a new List.
template <class List>
std::optional<typename List::TRecord> ChooseFromList(int layoutId, int locateId, QWidget *parent)
{
    List list;
    return PickFromList(list, layoutId, locateId, parent);
}
