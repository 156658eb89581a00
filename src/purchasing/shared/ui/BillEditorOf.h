#pragma once

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "purchasing/shared/ui/BillEditorFrm.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"

#include <QPoint>

// The editor of one document type over its store class (TBillStore<Traits>
// or a class derived from it) and its line editing set (with AsDatas and
// SetAsDatas): the current document, the store calls and the blank, copied
// and saved documents are done here. A type adds its header controls
// (BuildHeader, WriteHeader, ReadHeader) and what else its Part names.
template <class Store, class LineSet>
class TBillEditorOf : public TBillEditorFrm {
public:
    using Bill = typename Store::Bill;
    using Line = typename Store::Line;

    explicit TBillEditorOf(QWidget *owner) : TBillEditorFrm(owner), lines_(new LineSet(this)) {}

    const Bill &Current() const { return current_; }
    LineSet *Lines() const { return lines_; }

    // A document made elsewhere: an unsaved one (Id 0) in state 0, a stored
    // one in state 2 or 4.
    void ShowDocument(const Bill &bill)
    {
        if (bill.Id < 1) {
            ShowUnsaved([this, &bill] { showBill(bill); });
            return;
        }
        current_ = bill;
        ShowCurrent();
    }

protected:
    // The type's header controls from a document and back (the remark and
    // the common stamps are the editor's).
    virtual void WriteHeader(const Bill &bill) = 0;
    virtual void ReadHeader(Bill &bill) const = 0;
    // A copy drops what must not travel with it beyond the common fields.
    virtual void PrepareCopy(Bill &bill) const { Q_UNUSED(bill); }

    TMemDataSet *LineDataSet() const override { return lines_->DataSet(); }
    const RBillHead &CurrentHead() const override { return current_; }
    void ClearCurrent() override { current_ = Bill(); }
    void ShowCurrentBill() override { showBill(current_); }

    void ShowBlankBill() override
    {
        Bill bill;
        stampNew(bill);
        showBill(bill);
    }

    void ShowCopiedBill() override
    {
        Bill bill = current_;
        bill.Id = 0;
        bill.Code.clear();
        stampNew(bill);
        bill.Checkman.clear();
        bill.CheckTime = QVariant();
        for (Line &line : bill.Lines) {
            line.dlId = 0; // upstream links stay
            line.MastId = 0;
        }
        PrepareCopy(bill);
        showBill(bill);
    }

    bool SaveShownBill(bool overCurrent, QString &message) override
    {
        Bill bill;
        if (overCurrent) {
            bill = current_;
        } else {
            bill.Billman = CurOperator.LoginId;
            bill.BillTime = Database->ServerNow();
        }
        ReadHeader(bill);
        bill.Note = NoteEdit()->text();
        bill.Lines = lines_->AsDatas();
        if (!Store::SaveBill(bill, message))
            return false;
        current_ = bill;
        return true;
    }

    bool LoadCurrent(int id) override
    {
        Bill bill;
        bill.Id = id;
        if (!Store::LoadBill(bill))
            return false;
        current_ = bill;
        return true;
    }

    bool CanDeleteCurrent(QString &message) override { return Store::CanDeleteBill(current_, message); }
    bool DeleteCurrent(QString &message) override { return Store::DeleteBill(current_, message); }
    bool CheckCurrent() override { return Store::CheckBill(current_); }
    int PriorBillId() override { return Store::PriorBillId(current_); }
    int NextBillId() override { return Store::NextBillId(current_); }
    bool LastBillId(int &id) override { return Store::LastBillId(id); }

    bool CanDeleteLine(QString &message) override
    {
        const TMemDataSet *ds = lines_->DataSet();
        const int dlId = ds->Active() && !ds->IsEmpty() ? lines_->dlIdFld->AsInteger() : 0;
        return Store::CanDeleteLine(dlId, message);
    }

    Bill current_;
    LineSet *lines_;

private:
    // Today from the database clock, made by the current operator now.
    void stampNew(Bill &bill) const
    {
        const QDateTime now = Database->ServerNow();
        bill.BizDate = QDateTime(now.date(), QTime(0, 0));
        bill.Billman = CurOperator.LoginId;
        bill.BillTime = now;
    }

    void showBill(const Bill &bill)
    {
        WriteHeader(bill);
        ShowHead(bill);
        lines_->SetAsDatas(bill.Lines);
    }
};

// The entry points every editor type shares. Frm is an editor of
// TBillEditorOf that can be made with an owner alone.
//
// Document Id (Id <= 0: the latest one) in a new editor beside Owner's
// window. When it is not found the message says so and the editor still
// opens, empty; the answer is then false.
template <class Frm>
bool OpenBillEditor(QWidget *owner, int id)
{
    auto *frm = new Frm(owner ? owner->window() : nullptr);
    const bool found = frm->OpenBill(id);
    if (!found)
        ShowMsg(QStringLiteral("对不起,找不到单据(%1),请刷新检查.").arg(id));
    frm->ShowBeside(owner);
    return found;
}

// A document made elsewhere (a generate command's, Id 0) or a stored one in
// a new editor beside Owner's window, moved by Offset.
template <class Frm>
Frm *ShowBillEditor(QWidget *owner, const typename Frm::Bill &bill, const QPoint &offset = QPoint())
{
    auto *frm = new Frm(owner ? owner->window() : nullptr);
    frm->ShowDocument(bill);
    frm->ShowBeside(owner, offset);
    return frm;
}

// A document made by a generate command of editor From: a new editor
// (owned like From) 30 pixels right of and below From, in state 新建.
template <class Frm>
Frm *ShowGeneratedBill(QWidget *from, const typename Frm::Bill &bill)
{
    auto *frm = new Frm(from->parentWidget());
    frm->ShowDocument(bill);
    frm->move(from->frameGeometry().topLeft() + QPoint(30, 30));
    frm->show();
    frm->raise();
    frm->activateWindow();
    return frm;
}

// Installs Frm as the editor the facade opens for Kind (its number in the
// document types table).
template <class Frm>
void RegisterBillEditor(Tmall &mall, TBillKind kind)
{
    mall.RegisterBillEditor(BillType(kind).FacadeKind, [](QWidget *owner, int id) { OpenBillEditor<Frm>(owner, id); });
}

// Opens document Id of Kind through the facade (its editor, wherever it is
// registered): what tracking and task screens call for "调出...".
inline void OpenBillOfKind(TBillKind kind, QWidget *owner, int id) { Mall.OpenBill(BillType(kind).FacadeKind, owner, id); }
