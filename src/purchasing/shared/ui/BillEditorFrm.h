#pragma once

#include "purchasing/shared/BillTypes.h"
#include "screens/ui/aFrm.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QGridLayout;
class QHBoxLayout;
class TComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TBillFinderFrm;
class TRecordChangedBar;
struct RChangeNotice;
class TField;
class TMemDataSet;
class TzqBillGrid;
class TzqEdit;
struct RBillHead;

// The editor window every purchasing document shares: toolbar, header panel,
// line grid with its side panel, remark and a status bar with maker and
// auditor. It runs the five editor states and the commands; a document type
// supplies its header fields, its store calls, its line source and its
// generate commands through the hooks below.
class TBillEditorFrm : public TaFrm {
    Q_OBJECT
public:
    enum TBillState { bsNew = 0, bsModified = 1, bsBrowse = 2, bsClosed = 3, bsAudited = 4 };

    explicit TBillEditorFrm(QWidget *owner = nullptr);
    ~TBillEditorFrm() override;

    TBillState State() const { return state_; }
    // The title word of a state: "新建", "修改", "浏览", "关闭", "审核".
    static QString StateWord(TBillState state);

    // Shows document Id (Id <= 0: the latest one; none at all: state 3).
    // False when a given Id was not found.
    bool OpenBill(int id);
    // Places the window 50 pixels below and 20 right of Owner's window
    // corner (plus Offset) and shows it.
    void ShowBeside(QWidget *owner, const QPoint &offset = QPoint());

    // The commands; each does nothing outside the states that enable it.
    void NewBill();
    void CopyBill();
    bool SaveBill();
    void CancelEdit();
    void DeleteBill();
    void AuditBill(); // "审核" and "反审"
    void PrintBill();
    void FindBill();
    void PriorBill();
    void NextBill();
    void AddLines();
    void DeleteLine();

    // Widgets, for the document types and tests.
    QAction *Action(const QString &caption) const; // toolbar and line actions by caption
    TzqBillGrid *Grid() const { return grid_; }
    TzqEdit *NoteEdit() const { return note_; }
    QLabel *CodeLabel() const { return codeLabel_; }
    QString StatusText(int part) const; // 0 maker, 1 make time, 2 auditor, 3 audit time
    QPushButton *GenerateButton() const { return generate_; }
    QMenu *GenerateMenu() const { return generateMenu_; }
    QPushButton *RelatedButton() const { return related_; }
    QMenu *RelatedMenu() const { return relatedMenu_; }
    // The finder an editor keeps between searches (nullptr before the first
    // "查找" and for types whose finder lives for one search).
    TBillFinderFrm *OwnedFinder() const;
    // Shown when the document held was changed, audited or deleted elsewhere.
    TRecordChangedBar *ChangedBar() const { return changed_; }

signals:
    // "保存" stored the shown document (now the current one): screens that
    // made it from their rows show them again.
    void Saved();

protected:
    // Builds the window; run by the document type's constructor once its
    // members exist (the hooks below are called from here).
    void BuildEditor();

    // What the type is: its row of the document types table gives the
    // name in the title and the entry right.
    virtual TBillKind Kind() const = 0;
    virtual QString BillName() const { return BillTitle(Kind()); } // "采购计划"
    virtual int GridLayoutId() const = 0;
    // False for a document without lines (other payables): the line grid
    // and its buttons stay hidden and the window keeps to the header.
    virtual bool HasLineGrid() const { return true; }
    virtual int EntryRight() const { return BillType(Kind()).EntryRight; } // checked on 新建/复制/保存/删除
    virtual TMemDataSet *LineDataSet() const = 0;
    // The header fields, placed into Panel; register each input with
    // AddHeaderControl.
    virtual void BuildHeader(QGridLayout *panel) = 0;
    // The line columns the user may edit (the others are read-only).
    virtual QStringList EditableLineFields() const = 0;
    // The sum columns of the footer.
    virtual QStringList SumLineFields() const { return {QtyFieldName(), QStringLiteral("Fund")}; }
    // The line column that holds the quantity: checked on save where lines
    // need one, and where the cursor waits in a new line.
    virtual QString QtyFieldName() const { return QStringLiteral("Qty"); }

    // The document records. The current document is the one last loaded or
    // saved (Id 0 when none); the shown one lives in the controls.
    virtual const RBillHead &CurrentHead() const = 0;
    virtual void ClearCurrent() = 0;
    // Fills the controls and the lines from the current document, a new blank
    // document or a copy of the current one; the current one stays.
    virtual void ShowCurrentBill() = 0;
    virtual void ShowBlankBill() = 0;
    virtual void ShowCopiedBill() = 0;
    // Builds the document from the controls (over the current one when
    // OverCurrent, else as a new one) and saves it; on success the returned
    // document becomes the current one.
    virtual bool SaveShownBill(bool overCurrent, QString &message) = 0;
    virtual bool LoadCurrent(int id) = 0; // true: found, now the current one
    virtual bool CanDeleteCurrent(QString &message) { Q_UNUSED(message); return true; }
    virtual bool DeleteCurrent(QString &message) = 0;
    virtual bool CheckCurrent() = 0; // the audit toggle
    virtual int PriorBillId() = 0;
    virtual int NextBillId() = 0;
    virtual bool LastBillId(int &id) = 0;
    virtual bool CanDeleteLine(QString &message) { Q_UNUSED(message); return true; }

    // Controls placed on the remark row, left of "备注" (the application's
    // "申请人"); register inputs with AddHeaderControl.
    virtual void BuildFooter(QHBoxLayout *row) { Q_UNUSED(row); }
    // The caption of the remark (the inquiry's is a user label).
    virtual QString NoteCaption() const { return QStringLiteral("备注"); }

    // Required header items: the caption, the control focused when missing
    // and whether it is empty.
    struct TRequiredItem {
        QLabel *Caption;
        QWidget *Control;
        std::function<bool()> IsEmpty;
    };
    virtual QList<TRequiredItem> RequiredItems() const { return {}; }
    // The lines' own refusals (each text starting with CR LF), tested after
    // the required items: whatever either finds is shown in one box and the
    // save does not start.
    virtual QString LineProblems() const { return {}; }
    // Whether every line needs a quantity.
    virtual bool RequiresLineQty() const { return true; }
    // The last word before a save that passed every check (the invoice's
    // match against orders and arrivals asks here): false stops the save.
    virtual bool ConfirmSave() { return true; }
    // What "增加明细" needs chosen first, in order: the first one missing
    // shows its message and takes the focus, and no picker opens.
    struct TLineGuard {
        QWidget *Control;
        std::function<bool()> IsEmpty;
        QString Message;
    };
    virtual QList<TLineGuard> LineGuards() const { return {}; }
    // Widgets under the line buttons of the side panel.
    virtual void BuildLineSide(QVBoxLayout *side) { Q_UNUSED(side); }
    // The caption of the side panel's add-lines button (the payment's
    // "选择单据").
    virtual QString AddLinesCaption() const { return QStringLiteral("增加明细"); }

    // A finder that lives for one search: true when a document was chosen;
    // the current row of FoundSet() then names it by its Id field.
    // "上一单"/"下一单" walk FoundSet() and then the table.
    virtual bool RunFinder() { return false; }
    virtual TMemDataSet *FoundSet() const { return nullptr; }
    // Or a finder the editor keeps: made at the first "查找" (owned by the
    // editor); "打开" loads the row, "上一单"/"下一单" walk its result
    // (PriorFound/NextFound) and the table only while it has none.
    virtual TBillFinderFrm *CreateFinder() { return nullptr; }
    // The companion picker, shown and focused.
    virtual void ShowPicker() {}
    virtual void Print() {}
    // The generate commands; the button stays hidden when none is added.
    virtual void FillGenerateMenu(QMenu *menu) { Q_UNUSED(menu); }
    // The "相关▼" commands; the button stays hidden when none is added.
    virtual void FillRelatedMenu(QMenu *menu) { Q_UNUSED(menu); }
    // Fills the "生成▼" and "相关▼" menus again (BuildEditor does it once);
    // for a type derived further, whose hooks the base constructor missed.
    void RefreshCommandMenus();

    // Helpers for the document types.
    void AddHeaderControl(QWidget *control);
    // Box with its "..." button, which picks a record into Box while the
    // document can be edited.
    QHBoxLayout *WithPickButton(TComboBox *box);
    // "合计: " and the lines' Fund summed in "0.00": what a save writes as
    // TotalFund.
    QString FundTotalText() const;
    // NO. label, remark and status bar from a document.
    void ShowHead(const RBillHead &bill);
    // Shown lines may change a stored document into state 1 unless loading.
    bool Loading() const { return loading_ > 0; }
    struct TLoadGuard {
        explicit TLoadGuard(TBillEditorFrm *f) : f_(f) { ++f_->loading_; }
        ~TLoadGuard() { --f_->loading_; }
        TBillEditorFrm *f_;
    };
    // Appends a line by Fill and puts the cursor in its quantity cell;
    // false in the states that take no lines (closed, audited).
    bool AppendLine(const std::function<void(TMemDataSet &)> &fill);
    // The same for a line set that appends and posts a line itself.
    bool AddLine(const std::function<void()> &append);
    void SetState(TBillState state);
    // A header control or a line changed: a stored document is now modified.
    void MarkModified();
    // The state that shows the current document: 4 audited, 2 otherwise.
    TBillState StoredState() const;
    // Shows the current document (state 2 or 4; 0 for one never saved).
    void ShowCurrent();
    // Shows an unsaved document filled by Fill in state 0; the current
    // document stays.
    void ShowUnsaved(const std::function<void()> &fill);

    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    // On the embedded file another program announces nothing: when the
    // window comes to the front after the file changed, the document is
    // looked at again.
    void changeEvent(QEvent *event) override;

private:
    void applyLineReadOnly(bool readOnly);
    // Without a saved layout: hides the spare goods columns nobody named.
    void hideUnnamedSpareColumns();
    void showEmpty();
    bool loadById(int id);
    void documentChanged(const RChangeNotice &notice);
    // The stored document again (closed when it is gone).
    void reloadCurrent();

    TBillState state_ = bsClosed;
    int loading_ = 0;
    QList<QWidget *> headerControls_;
    QList<QAction *> actions_;
    QAction *auditAction_ = nullptr;
    QLabel *codeLabel_ = nullptr;
    TzqBillGrid *grid_ = nullptr;
    TzqEdit *note_ = nullptr;
    QLabel *status_[4] = {};
    QPushButton *addLine_ = nullptr;
    QPushButton *delLine_ = nullptr;
    QPushButton *generate_ = nullptr;
    QPushButton *related_ = nullptr;
    QMenu *generateMenu_ = nullptr;
    QMenu *relatedMenu_ = nullptr;
    QPointer<TBillFinderFrm> finder_;
    QToolButton *setup_ = nullptr;
    TRecordChangedBar *changed_ = nullptr;
    // This editor's own save, delete or audit is under way: its notice is
    // no news.
    int ownWrite_ = 0;
    QString fileMarker_; // the embedded file's change counter when shown
    void noteFileMarker();
};
