#pragma once

#include "screens/ui/ADlgFrm.h"

#include <functional>

class QFormLayout;
class QLabel;
class TzqEdit;

// The shared frame of the small organisation editors: a form of labelled
// fields over the dialog's buttons. The editors store nothing themselves:
// OK checks the name and hands the record to the save callback, and closes
// only when that returns true.
class TOrgEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOrgEditorFrm(QWidget *parent = nullptr);

    QFormLayout *Form() const { return form_; }

protected:
    // A text field with a maximum length; a required field is marked "*".
    TzqEdit *AddEdit(const QString &caption, int maxLength, bool required = false);
    void AddField(const QString &caption, QWidget *field, bool required = false);
    // "\r\n名称不能为空\t" and the focus to Name when Name is blank.
    static bool NameGiven(TzqEdit *name);

private:
    QFormLayout *form_;
};

// An organisation editor of one record type Rec, made as Self: it keeps the
// received record and the save callback, and OK checks the fields, then
// hands Record() to the callback.
template <class Rec, class Self>
class TOrgRecordEditorFrm : public TOrgEditorFrm {
public:
    using TSave = std::function<bool(Rec &rec)>;

    TOrgRecordEditorFrm(const Rec &rec, TSave onSave, QWidget *parent)
        : TOrgEditorFrm(parent), rec_(rec), onSave_(std::move(onSave))
    {
    }

    // Shows the editor modally on Rec; true when it closed with OK.
    static bool Execute(const Rec &rec, const TSave &onSave, QWidget *owner)
    {
        Self editor(rec, onSave, owner);
        return editor.exec() == QDialog::Accepted;
    }

    // The record as the fields describe it, on top of the one received.
    virtual Rec Record() const = 0;

protected:
    // Whether OK may store the fields; shows its own message when not.
    virtual bool FieldsValid() = 0;

    bool Accepting() override
    {
        if (!FieldsValid())
            return false;
        Rec rec = Record();
        return !onSave_ || onSave_(rec);
    }

    const Rec &Received() const { return rec_; }

private:
    Rec rec_;
    TSave onSave_;
};
