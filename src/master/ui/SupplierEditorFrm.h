#pragma once

#include "master/SupplierDocsSet.h"
#include "master/SupplierSet.h"
#include "master/SuppwareSet.h"
#include "screens/ui/WinFrm.h"

#include <QHash>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TSuppwarePickFrm;
class TzqComboBox;
class TzqDBGrid;
class TzqMemo;
struct RWare;

// A page another part of the program adds to every supplier editor (the
// supplier's figures from the documents): told the shown supplier's Id, 0
// for a new one, whenever the editor shows a record.
class TSupplierEditorPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void ShowSupplier(int supplierId) = 0;
};

// The supplier editor: the supplier's fields ("常规"), its stored files
// ("文件") and the goods it supplies ("供货"). Stores the supplier only
// through the save and delete callbacks it is given; files and goods lines
// are stored at once through their own dialogs.
class TSupplierEditorFrm : public TWinFrm {
    Q_OBJECT
public:
    using TSaveFn = std::function<bool(RSupplier &)>;
    using TDeleteFn = std::function<bool(int id)>;
    enum class State { New, Changed, Stored };

    TSupplierEditorFrm(const RSupplier &data, TSaveFn onSave, TDeleteFn onDelete, QWidget *owner = nullptr);
    ~TSupplierEditorFrm() override;

    // Adds a page, after the editor's own, to every editor made from now
    // on; a maker of the same caption is replaced. Make may give no page
    // (the operator may not see it).
    using TPageMaker = std::function<TSupplierEditorPage *(QWidget *parent)>;
    static void AddPageMaker(const QString &caption, TPageMaker make);
    QList<TSupplierEditorPage *> AddedPages() const { return addedPages_; }

    // Checks right 1010, then shows the editor modally on Data.
    static void Execute(const RSupplier &data, TSaveFn onSave, TDeleteFn onDelete, QWidget *owner = nullptr);

    // Fills the fields, loads the files and goods lines and enters "stored"
    // (Id > 0) or "new".
    void ShowRecord(const RSupplier &data);
    State CurrentState() const { return state_; }
    int ShownId() const { return data_.Id; }
    // The record as the fields hold it, with the shown supplier's Id.
    RSupplier FieldsRecord() const;

    // The buttons' actions.
    void Ok();
    void CancelEdit();
    void NewRecord();
    void DeleteRecord();

    // Files page.
    void AddDoc();
    void EditDoc();
    void DeleteDoc();
    void OpenDoc();
    // Goods page. AddWare shows the goods picker; a goods item chosen there
    // reaches PickedWare, which opens the line dialog on a new line.
    void AddWare();
    bool PickedWare(const RWare &ware);
    void EditWare();
    void DeleteWare();

    QLineEdit *Edit(const QString &field) const { return edits_.value(field); }
    TzqComboBox *CreditsBox() const { return credits_; }
    TzqMemo *NoteMemo() const { return note_; }
    QTabWidget *Tabs() const { return tabs_; }
    QPushButton *NewButton() const { return new_; }
    QPushButton *DeleteButton() const { return delete_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }
    QPushButton *CloseButton() const { return close_; }
    TSupplierDocsSet *Docs() const { return docs_; }
    TSuppwareSet *Wares() const { return wares_; }
    TzqDBGrid *DocsGrid() const { return docsGrid_; }
    TzqDBGrid *WaresGrid() const { return waresGrid_; }
    TSuppwarePickFrm *WarePicker() const;

private:
    QWidget *buildGeneralPage();
    QWidget *buildDocsPage();
    QWidget *buildWaresPage();
    void setState(State state);
    void fieldChanged();
    void editDoc(RSupplierDoc doc);
    void editWare(RSuppware line);

    RSupplier data_;
    int lastStoredId_ = 0;
    TSaveFn onSave_;
    TDeleteFn onDelete_;
    State state_ = State::New;
    bool loading_ = false;

    QHash<QString, QLineEdit *> edits_;
    TzqComboBox *credits_;
    TzqMemo *note_;
    QTabWidget *tabs_;
    QPushButton *new_;
    QPushButton *delete_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QPushButton *close_;
    TSupplierDocsSet *docs_;
    TSuppwareSet *wares_;
    TzqDBGrid *docsGrid_ = nullptr;
    TzqDBGrid *waresGrid_ = nullptr;
    QPointer<TSuppwarePickFrm> picker_;
    QList<TSupplierEditorPage *> addedPages_;
};
