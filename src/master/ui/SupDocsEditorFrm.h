#pragma once

#include "master/SupplierDocsSet.h"
#include "screens/ui/aFrm.h"

#include <functional>

class QLineEdit;
class QPushButton;
class TzqDateTimePicker;
class TzqEdit;
class TzqMemo;

// "供应商文档": the descriptive fields of one stored file. A file is chosen
// only for a new document, so stored content is never replaced.
class TSupDocsEditorFrm : public TaFrm {
    Q_OBJECT
public:
    using TSaveFn = std::function<bool(RSupplierDoc &)>;

    TSupDocsEditorFrm(const RSupplierDoc &doc, TSaveFn onSave, QWidget *owner = nullptr);

    // Modal; true when the save callback stored the document (Doc then
    // holds what was stored).
    static bool Execute(RSupplierDoc &doc, TSaveFn onSave, QWidget *owner = nullptr);

    // The file chooser's result: the full path into DocFrom, the file name
    // without its folder into "文档名称".
    void SetDocFrom(const QString &path);
    // "选择...": the platform's file-open dialog.
    void ChooseFile();
    // "确定": fields into the record, then the save callback; closes with OK
    // when it returns true.
    void Ok();
    const RSupplierDoc &Doc() const { return doc_; }

    QLineEdit *FromEdit() const;
    QPushButton *ChooseButton() const { return choose_; }
    TzqEdit *NameEdit() const { return name_; }
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TzqEdit *HandmanEdit() const { return handman_; }
    TzqMemo *NotesMemo() const { return notes_; }
    TzqEdit *BillmanEdit() const { return billman_; }
    TzqEdit *BillTimeEdit() const { return billTime_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }

private:
    RSupplierDoc doc_;
    TSaveFn onSave_;
    TzqEdit *from_;
    QPushButton *choose_;
    TzqEdit *name_;
    TzqDateTimePicker *bizDate_;
    TzqEdit *handman_;
    TzqMemo *notes_;
    TzqEdit *billman_;
    TzqEdit *billTime_;
    QPushButton *ok_;
    QPushButton *cancel_;
};
