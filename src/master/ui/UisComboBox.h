#pragma once

#include "data/MemDataSet.h"
#include "master/ui/OrgList.h"
#include "screens/ui/zqComboBox.h"

#include <any>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// One item of a bound combo box: its text, the Id of its record and a copy
// of the record (empty for the pick-list kind and the fixed lists).
struct TComboItem {
    QString Text;
    int Id = 0;
    std::any Record;
};

class TComboBox;

// The rules of one kind of bound combo box.
struct TComboKind {
    // SelectedRecord's answer when nothing is selected.
    std::any Cleared;
    int ClearedId = 0;
    // PickRecord's chooser, starting at the selected Id; the chosen item.
    std::function<std::optional<TComboItem>(TComboBox &box)> Pick;
};

// A drop-down list bound to one kind of list at a time: organisation tables,
// suppliers, clients, a pick list, or one of the fixed value lists. Every
// item carries a copy of its record, dropped when the items are cleared.
// Delete clears the selection and fires the change event (currentIndexChanged).
//
// A kind is a loader plus its rules (TComboKind). The kinds of this file
// read their tables afresh on every load. Another kind plugs in from its
// own file the same way, for example the suppliers:
//   void LoadSuppliers(TComboBox &box) {
//       TSupplierSet set; set.Open...;
//       QList<TComboItem> items; for each row: items << TComboItem{Name, Id, std::any(rec)};
//       TComboKind kind;
//       kind.Cleared = std::any(RSupplier{});
//       kind.Pick = [](TComboBox &b) -> std::optional<TComboItem> { ...general picker... };
//       box.LoadItems(items, kind);
//   }
// or, for a list class shaped like those of OrgList.h, simply
//   LoadListItems<TSupplierList>(box, 1295);
// and reads the choice with box.SelectedRecord<RSupplier>().
class TComboBox : public TzqComboBox {
    Q_OBJECT
public:
    using TComboKind = ::TComboKind;

    explicit TComboBox(QWidget *parent = nullptr);

    // Clears the items and their records, then adds Items bound to Kind.
    void LoadItems(const QList<TComboItem> &items, TComboKind kind = {});
    void ClearItems();
    int AddItem(const TComboItem &item);
    // Appends "(全部)" with Id -1 and selects item 0.
    void AddAllOption(const std::any &allRecord);

    int ItemId(int index) const;
    const std::any &ItemRecord(int index) const;
    bool HasSelection() const { return currentIndex() >= 0; }
    // Id of the selected item; the cleared record's Id when none is selected.
    int SelectedId() const;
    // Copy of the selected item's record, or the kind's cleared record.
    template <class R>
    R SelectedRecord() const
    {
        const std::any *rec = currentIndex() >= 0 ? &items_[size_t(currentIndex())].Record : &kind_.Cleared;
        if (const R *r = std::any_cast<R>(rec))
            return *r;
        if (const R *r = std::any_cast<R>(&kind_.Cleared))
            return *r;
        return R{};
    }
    // Selects the item with the record's Id, or appends the record and
    // selects it.
    template <class R>
    void SelectRecord(const R &record)
    {
        SelectItem(TComboItem{record.Name, record.Id, std::any(record)});
    }
    void SelectItem(const TComboItem &item);
    // Selects the item with that Id; no selection when none has it.
    void SelectId(int id);
    // Opens the kind's picker; a choice is selected (appended when missing)
    // and the change event fires. True when something was chosen.
    bool PickRecord();

    // The fixed value lists: the value of the selected item, null when none;
    // setting a value selects the first item with it, none for null.
    QVariant Value() const;
    void SetValue(const QVariant &value);
    void LoadValues(const QList<QPair<QString, QVariant>> &items);

private:
    void fireChange();

    std::vector<TComboItem> items_;
    std::vector<QVariant> values_;
    TComboKind kind_;
};

// Loads a box with the rows of a list class, read afresh: each row's Name
// with a copy of its record. List needs OpenAll(), DataSet() and Current()
// (a record with Id and Name); with PickerLayout >= 0 also what the general
// picker needs (OnPick, SetOwnerWidget: the lists of OrgList.h), and
// PickRecord then opens the picker over a new List. WithAll appends
// "(全部)" (Id -1) and selects item 0; ClearedId is the Id SelectedRecord
// reports when nothing is selected.
template <class List>
void LoadListItems(TComboBox &box, int pickerLayout, bool withAll = false, int clearedId = 0)
{
    using Rec = std::decay_t<decltype(std::declval<List &>().Current())>;
    List list;
    QList<TComboItem> items;
    list.OpenAll();
    TMemDataSet *ds = list.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const Rec rec = list.Current();
        items << TComboItem{rec.Name, rec.Id, std::any(rec)};
    }
    TComboKind kind;
    Rec cleared{};
    cleared.Id = clearedId;
    kind.Cleared = std::any(cleared);
    kind.ClearedId = clearedId;
    if constexpr (requires(List &l) { l.OnPick; })
        if (pickerLayout >= 0)
            kind.Pick = [pickerLayout](TComboBox &b) -> std::optional<TComboItem> {
                List picked;
                const std::optional<Rec> chosen = PickFromList(picked, pickerLayout, b.SelectedId(), b.window());
                if (!chosen)
                    return std::nullopt;
                return TComboItem{chosen->Name, chosen->Id, std::any(*chosen)};
            };
    box.LoadItems(items, kind);
    if (withAll) {
        Rec all{};
        all.Id = -1;
        all.Name = QStringLiteral("(全部)");
        box.AddAllOption(std::any(all));
    }
}

// The kinds of the organisation lists and the pick lists.
void LoadHouses(TComboBox &box, bool withAll = false);  // THouseSet; cleared Id -1
void LoadDepts(TComboBox &box, bool withAll = false);   // TDeptSet, picker 1213
void LoadEmployees(TComboBox &box);                     // TEmployeeSet, picker 1214
void LoadPlanTypes(TComboBox &box);                     // TbuPlanTypeSet, picker 1294
void LoadOrderTypes(TComboBox &box);                    // TbuOrderTypeSet, picker 1292
void LoadBuyTypes(TComboBox &box);                      // TBuyTypeSet, no picker
void LoadShldoutItems(TComboBox &box);                  // TShldoutItemSet, picker 1296
void LoadBanks(TComboBox &box);                         // TBankSet, picker 1293
void LoadUnits(TComboBox &box);                         // TUnitSet, picker of the units
void LoadPickList(TComboBox &box, int listKey);         // one line per item, no records

// The fixed value lists, in their order.
void LoadAuditStates(TComboBox &box);      // "已审" true, "未审" false
void LoadInvoiceStates(TComboBox &box);    // "已开票" 0, "未开票" 1
void LoadCompletionStates(TComboBox &box); // "已完成" 2, "未完成" 1, "已中止" 3
void LoadQualityStates(TComboBox &box);    // "已质检" 2, "未质检" 3, "质检合格" 0, "质检不合格" 1
void LoadSigns(TComboBox &box);            // "增加" +1, "减少" -1
