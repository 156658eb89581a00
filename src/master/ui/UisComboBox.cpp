/*
 * A combo box that keeps, beside each shown text, an Id, a record and a value in lists aligned
 * with the widget's rows, plus loaders filling it from the master lists or from fixed value pairs.
 * Items loaded from a list carry an Id and a record and can be picked through the kind's Pick
 * function; fixed pairs carry only a value. Lookups by an out-of-range index fall back to the
 * kind's ClearedId or an empty record.
 */
#include "master/ui/UisComboBox.h"

#include "data/PickList.h"
#include "master/BuyTypeSet.h"
#include "master/ui/BankList.h"
#include "master/ui/DeptList.h"
#include "master/ui/EmployeeList.h"
#include "master/ui/HouseList.h"
#include "master/ui/ShldoutItemList.h"
#include "master/ui/UnitList.h"
#include "master/ui/buOrderTypeList.h"
#include "master/ui/buPlanTypeList.h"

#include <QRegularExpression>

TComboBox::TComboBox(QWidget *parent) : TzqComboBox(parent) {}

void TComboBox::ClearItems()
{
    // All three are cleared together, since row i of the widget, items_ and values_ must name the
    // same entry.
    clear();
    items_.clear();
    values_.clear();
}

void TComboBox::LoadItems(const QList<TComboItem> &items, TComboKind kind)
{
    // Signals are blocked while loading, so listeners see no index changes, and the box ends with
    // nothing selected.
    const QSignalBlocker block(this);
    ClearItems();
    kind_ = std::move(kind);
    for (const TComboItem &item : items)
        AddItem(item);
    setCurrentIndex(-1);
}

int TComboBox::AddItem(const TComboItem &item)
{
    items_.push_back(item);
    // The item's Id doubles as its value, so Value and SetValue work on Ids for list items.
    values_.emplace_back(item.Id);
    addItem(item.Text);
    return count() - 1;
}

void TComboBox::AddAllOption(const std::any &allRecord)
{
    AddItem(TComboItem{QStringLiteral("(全部)"), -1, allRecord});
    // Selecting it emits an index change when the box had no selection.
    setCurrentIndex(0);
}

int TComboBox::ItemId(int index) const
{
    // Out-of-range indexes, -1 for no selection among them, give kind_.ClearedId.
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].Id : kind_.ClearedId;
}

const std::any &TComboBox::ItemRecord(int index) const
{
    // A static empty std::any, so the returned reference stays valid after the call.
    static const std::any none;
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].Record : none;
}

int TComboBox::SelectedId() const
{
    return ItemId(currentIndex());
}

void TComboBox::SelectItem(const TComboItem &item)
{
    // Matches by Id only; an unknown Id is appended and selected, so a record chosen outside the
    // loaded set still shows.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Id == item.Id) {
            setCurrentIndex(int(i));
            return;
        }
    setCurrentIndex(AddItem(item));
}

void TComboBox::SelectId(int id)
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Id == id) {
            setCurrentIndex(int(i));
            return;
        }
    // An Id that is not present clears the selection instead of keeping the previous one.
    setCurrentIndex(-1);
}

bool TComboBox::PickRecord()
{
    // Returns false when the kind has no Pick or the chooser gives nothing; the selection is then
    // unchanged.
    if (!kind_.Pick)
        return false;
    const std::optional<TComboItem> chosen = kind_.Pick(*this);
    if (!chosen)
        return false;
    const int before = currentIndex();
    SelectItem(*chosen);
    // The same item again still counts as a change.
    if (currentIndex() == before)
        fireChange();
    return true;
}

void TComboBox::fireChange()
{
    emit currentIndexChanged(currentIndex());
}

QVariant TComboBox::Value() const
{
    const int i = currentIndex();
    return i >= 0 && size_t(i) < values_.size() ? values_[size_t(i)] : QVariant();
}

void TComboBox::SetValue(const QVariant &value)
{
    // A null value never matches and clears the selection.
    if (!value.isNull())
        for (size_t i = 0; i < values_.size(); ++i)
            if (values_[i] == value) {
                setCurrentIndex(int(i));
                return;
            }
    setCurrentIndex(-1);
}

void TComboBox::LoadValues(const QList<QPair<QString, QVariant>> &items)
{
    const QSignalBlocker block(this);
    ClearItems();
    // The kind is reset, so PickRecord returns false for these boxes.
    kind_ = {};
    for (const auto &[text, value] : items) {
        // Every entry gets Id 0; these rows differ only by value.
        items_.push_back(TComboItem{text, 0, {}});
        values_.push_back(value);
        addItem(text);
    }
    setCurrentIndex(-1);
}

namespace {

constexpr int NoPicker = -1;

} // namespace

void LoadHouses(TComboBox &box, bool withAll)
{
    LoadListItems<THouseList>(box, NoPicker, withAll, -1);
}

void LoadDepts(TComboBox &box, bool withAll)
{
    LoadListItems<TDeptList>(box, 1213, withAll);
}

void LoadEmployees(TComboBox &box)
{
    LoadListItems<TEmployeeList>(box, 1214);
}

void LoadPlanTypes(TComboBox &box)
{
    LoadListItems<TbuPlanTypeList>(box, 1294);
}

void LoadOrderTypes(TComboBox &box)
{
    LoadListItems<TbuOrderTypeList>(box, 1292);
}

void LoadShldoutItems(TComboBox &box)
{
    LoadListItems<TShldoutItemList>(box, 1296);
}

void LoadBanks(TComboBox &box)
{
    LoadListItems<TBankList>(box, 1293);
}

void LoadUnits(TComboBox &box)
{
    // The units have no stored picker layout: the picker shows every column.
    LoadListItems<TUnitList>(box, 0);
}

void LoadBuyTypes(TComboBox &box)
{
    LoadListItems<TBuyTypeSet>(box, NoPicker);
}

void LoadPickList(TComboBox &box, int listKey)
{
    QList<TComboItem> items;
    // Splits on LF or CRLF and drops empty lines, so "A\r\n\r\nB" gives the items A and B, each
    // with Id 0.
    const QStringList lines = TPickList::GetList(listKey).split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString &line : lines)
        if (!line.isEmpty())
            items << TComboItem{line, 0, {}};
    box.LoadItems(items);
}

void LoadAuditStates(TComboBox &box)
{
    box.LoadValues({{QStringLiteral("已审"), true}, {QStringLiteral("未审"), false}});
}

void LoadInvoiceStates(TComboBox &box)
{
    // Values are not positions: 已开票 holds 0 and 未开票 holds 1, so SetValue(1) selects the second
    // row.
    box.LoadValues({{QStringLiteral("已开票"), 0}, {QStringLiteral("未开票"), 1}});
}

void LoadCompletionStates(TComboBox &box)
{
    box.LoadValues({{QStringLiteral("已完成"), 2}, {QStringLiteral("未完成"), 1}, {QStringLiteral("已中止"), 3}});
}

void LoadQualityStates(TComboBox &box)
{
    // SetValue(0) selects 质检合格, the third row, because matching is by value.
    box.LoadValues({{QStringLiteral("已质检"), 2},
                    {QStringLiteral("未质检"), 3},
                    {QStringLiteral("质检合格"), 0},
                    {QStringLiteral("质检不合格"), 1}});
}

void LoadSigns(TComboBox &box)
{
    // Values are the signs themselves, so SetValue(-1) selects 减少.
    box.LoadValues({{QStringLiteral("增加"), 1}, {QStringLiteral("减少"), -1}});
}
