#pragma once

#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "session/Operator.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

// What every list shows when the database refuses a delete because
// documents still refer to the row: this text, then the driver's.
QString IntegrityMessage(const QString &errorText);
// The answer of the lists that have no importer.
void ShowImportRefused();

// The steps of a master list that need no window: the rights check, the
// record an editor starts from, saving a row, the delete with confirmation
// and the integrity message, the pick event and the import hook. The
// screens' list classes (master/ui/OrgList.h) add editor, printing and
// search fields on top.
// Set must offer Current(), WriteRow(rec), Save(rec), Delete(id) and
// DataSet(); Rec must have Id and Name.
template <class Set, class Rec>
class TMasterList : public Set {
public:
    using TRecord = Rec;
    // The pick event: true accepts the row (a picker then closes).
    using TPickEvent = std::function<bool(const Rec &rec)>;
    // An importer: true when rows were imported.
    using TImporter = std::function<bool(QWidget *owner)>;

    TMasterList(int right, QObject *owner) : Set(owner), right_(right) {}

    TPickEvent OnPick;
    TImporter Importer;
    // The importer the program installs for every list of this kind; a
    // list's own Importer comes first.
    static inline TImporter KindImporter;

    bool IsEmptyList() const { return !this->DataSet()->Active() || this->DataSet()->IsEmpty(); }

    // Stores the record and, on success, writes it into the rows.
    bool SaveRow(Rec &rec)
    {
        if (!this->Save(rec))
            return false;
        this->WriteRow(rec);
        return true;
    }

    // Deletes the row with Id and, on success, drops it from the rows.
    // A refusal of the database propagates.
    bool DeleteRow(int id)
    {
        if (!this->Delete(id))
            return false;
        TMemDataSet *ds = this->DataSet();
        if (ds->Active() && ds->Locate(QStringLiteral("Id"), id))
            ds->Delete();
        return true;
    }

    // "添加": the rights check, then the record the editor starts from.
    Rec RecordToAdd()
    {
        CheckRight(right_);
        return NewRecord();
    }

    // "修改": the rights check, then the current row's record (nothing when
    // the list is empty).
    std::optional<Rec> RecordToEdit()
    {
        CheckRight(right_);
        if (IsEmptyList())
            return std::nullopt;
        return LoadForEdit();
    }

    // "删除": the rights check, the confirmation, the delete; a refusal shows
    // the integrity message. True when the row was deleted.
    bool DeleteWithConfirm()
    {
        CheckRight(right_);
        if (IsEmptyList())
            return false;
        const Rec rec = this->Current();
        if (!(ConfirmByName ? ConfirmDelete(rec.Name) : ConfirmDelete()))
            return false;
        return DeleteOrExplain(rec.Id);
    }

    // Hands the current row to the pick event; its answer.
    bool PickCurrent()
    {
        if (!OnPick || IsEmptyList())
            return false;
        return OnPick(this->Current());
    }

    // The rights check, then the installed importer; lists without an
    // importer refuse, NotAvailable answers while none is installed. True
    // when rows were imported.
    bool RunImport(QWidget *owner, const std::function<void()> &notAvailable)
    {
        CheckRight(right_);
        if (!ImportOffered) {
            ShowImportRefused();
            return false;
        }
        const TImporter &importer = InstalledImporter();
        if (!importer) {
            if (notAvailable)
                notAvailable();
            return false;
        }
        return importer(owner);
    }

protected:
    // The record "添加" starts from.
    virtual Rec NewRecord() const { return Rec{}; }
    // The record "修改" opens (the list is not empty).
    virtual std::optional<Rec> LoadForEdit() { return this->Current(); }
    // Where the list keeps its importer.
    virtual const TImporter &InstalledImporter() const { return Importer ? Importer : KindImporter; }

    // DeleteRow; a refusal shows the integrity message with the error's
    // text (units leave it to the general error handling).
    bool DeleteOrExplain(int id)
    {
        if (!CatchDeleteErrors)
            return DeleteRow(id);
        try {
            return DeleteRow(id);
        } catch (const EAbort &) {
            throw;
        } catch (const EDatabaseError &e) {
            if (e.IsConnectionLost()) // not a refusal: said as it is
                throw;
            ShowMsg(IntegrityMessage(e.Message()));
        } catch (const std::exception &e) {
            ShowMsg(IntegrityMessage(QString::fromUtf8(e.what())));
        }
        return false;
    }

    bool CatchDeleteErrors = true;
    // Whether the list has an importer at all, even one not installed yet.
    bool ImportOffered = false;
    // The confirmation names the row; false asks about "当前记录".
    bool ConfirmByName = true;

private:
    // The function number every action but printing and picking checks.
    const int right_;
};
