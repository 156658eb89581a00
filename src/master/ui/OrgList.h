#pragma once

#include "session/Operator.h"
#include "screens/ui/Mall.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "reports/ui/Reporter.h"
#include "screens/ui/PickerFrm.h"
#include "screens/ui/ViewList.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <type_traits>

// What every list shows when the database refuses a delete because
// documents still refer to the row.
QString IntegrityMessage(const QString &errorText);
// The answer of the lists that have no importer.
void ShowImportRefused();

// The steps the organisation lists share: rights, the editor on a cleared or
// the current record, delete with confirmation and the integrity message,
// the pick event, printing with the list's template group and importing.
// Set must offer Current(), WriteRow(rec), Save(rec), Delete(id), OpenAll()
// and DataSet(); Rec must have Id and Name. A list class derives from it and
// fills the settings below in its constructor.
template <class Set, class Rec>
class TOrgList : public Set, public IViewList {
public:
    // Opens the list's editor on Rec with the save callback; true on OK.
    using TEditor = std::function<bool(const Rec &rec, const std::function<bool(Rec &)> &onSave, QWidget *owner)>;
    // The pick event: true accepts the row (a picker then closes).
    using TPickEvent = std::function<bool(const Rec &rec)>;

    explicit TOrgList(QObject *owner = nullptr) : Set(owner) {}

    TPickEvent OnPick;
    // The list's importer (true when rows were imported); lists without one
    // refuse importing.
    std::function<bool(QWidget *owner)> Importer;

    // Stores the record and, on success, writes it into the rows.
    bool SaveRow(Rec &rec)
    {
        if (!this->Save(rec))
            return false;
        this->WriteRow(rec);
        return true;
    }

    void AddItem() override
    {
        CheckRight(Right);
        openEditor(Rec{});
    }

    void EditItem() override
    {
        CheckRight(Right);
        if (isEmpty())
            return;
        openEditor(this->Current());
    }

    void DeleteItem() override
    {
        CheckRight(Right);
        if (isEmpty())
            return;
        const Rec rec = this->Current();
        if (!ConfirmDelete(rec.Name))
            return;
        bool deleted = false;
        if (CatchDeleteErrors) {
            try {
                deleted = this->Delete(rec.Id);
            } catch (const EDatabaseError &e) {
                ShowMsg(IntegrityMessage(e.Message()));
                return;
            }
        } else {
            deleted = this->Delete(rec.Id);
        }
        if (deleted && this->DataSet()->Locate(QStringLiteral("Id"), rec.Id))
            this->DataSet()->Delete();
    }

    void RefreshList() override { this->OpenAll(); }

    void PrintList() override { PrintDataSets({this->DataSet()}, PrintGroup, owner_); }

    QStringList SearchFields() const override { return SearchFieldNames; }

    bool PickCurrent() override
    {
        if (!OnPick || isEmpty())
            return false;
        return OnPick(this->Current());
    }

    bool ImportItems() override
    {
        CheckRight(Right);
        if (!ImportOffered) {
            ShowImportRefused();
            return false;
        }
        if (!Importer) {
            ShowNotAvailable();
            return false;
        }
        return Importer(owner_);
    }

    TMemDataSet *ListDataSet() override { return this->DataSet(); }
    void SetOwnerWidget(QWidget *owner) override { owner_ = owner; }
    QWidget *OwnerWidget() const { return owner_; }

protected:
    int Right = 0;
    int PrintGroup = 0;
    TEditor Editor;
    // Units leave a refused delete to the general error handling.
    bool CatchDeleteErrors = true;
    // Whether the list has an importer at all (employees), even one not
    // installed yet.
    bool ImportOffered = false;
    QStringList SearchFieldNames;

private:
    bool isEmpty() const { return !this->DataSet()->Active() || this->DataSet()->IsEmpty(); }

    void openEditor(const Rec &rec)
    {
        if (Editor)
            Editor(rec, [this](Rec &r) { return SaveRow(r); }, owner_);
    }

    QPointer<QWidget> owner_;
};

// Opens the general picker on List (opened here, positioned on LocateId)
// with the grid layout LayoutId; the chosen record, or nothing. The pick
// event is set for this one choice.
template <class List>
auto PickFromList(List &list, int layoutId, int locateId, QWidget *parent)
    -> std::optional<std::decay_t<decltype(list.Current())>>
{
    using Rec = std::decay_t<decltype(list.Current())>;
    std::optional<Rec> chosen;
    list.SetOwnerWidget(parent);
    list.OpenAll();
    list.DataSet()->Locate(QStringLiteral("Id"), locateId);
    list.OnPick = [&chosen](const Rec &rec) {
        chosen = rec;
        return true;
    };
    ShowPicker(&list, list.DataSet(), layoutId, parent);
    list.OnPick = nullptr;
    return chosen;
}
