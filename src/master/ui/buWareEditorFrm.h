#pragma once

#include "master/WareSet.h"
#include "screens/ui/ADlgFrm.h"

#include <QHash>
#include <functional>

class QLabel;
class TPickEdit;
class TzqEdit;

// The goods editor ("添加" for a new goods item, else "修改"): the goods
// texts and number slots under the user's captions, the catalogue as a
// path chosen with "...", and the remark. "确定" needs a code and a name,
// updates the record it was given (columns it does not show keep their
// values) and stores it through the save callback; it closes only when the
// callback succeeds.
class TbuWareEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RWare &ware)>;

    TbuWareEditorFrm(RWare &ware, TSave onSave, QWidget *parent = nullptr);
    // Opens the editor modally on Ware; true when it closed with OK (Ware
    // then holds what was stored, its new Id included).
    static bool Execute(RWare &ware, const TSave &onSave, QWidget *owner);

    // The edit of a goods field ("Code", "Name", "F01", "Note", ...).
    TzqEdit *Edit(const QString &field) const { return edits_.value(field); }
    // The caption label of a goods field.
    QLabel *Caption(const QString &field) const { return captions_.value(field); }
    TPickEdit *CataEdit() const { return cata_; }

    // The record as the dialog would store it.
    RWare Record() const;

protected:
    bool Accepting() override;

private:
    TzqEdit *addEdit(const QString &field, const QString &caption, int maxLength, bool number = false);
    // Checks that a required field is filled; the message and focus otherwise.
    bool filled(const QString &field);

    RWare &ware_;
    TSave onSave_;
    QHash<QString, TzqEdit *> edits_;
    QHash<QString, QLabel *> captions_;
    TPickEdit *cata_;
    class QGridLayout *grid_;
    int nextRow_ = 0;
};
