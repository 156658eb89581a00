/*
 * Builds a finder's condition controls into a grid and records each one as a piece: its caption,
 * its label, its control, a closure that empties the control and a closure that copies the
 * control's value into a TCustomWhere under its field names. Each Add method creates the control
 * on the owner, places the label and the control in adjacent grid columns through place, and
 * appends the piece. Reset and Write then walk the pieces in the order they were added. Control
 * and Caption look pieces up by caption, and the first match wins.
 */
#include "purchasing/shared/ui/BillConditions.h"

#include "data/CustomWhere.h"
#include "master/WareCaptions.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/shared/BillRecord.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// The owner widget is the QObject parent, so this object is deleted with it; the grid is only used
// for placing widgets.
TBillConditions::TBillConditions(QWidget *owner, QGridLayout *grid) : QObject(owner), owner_(owner), grid_(grid) {}

QLabel *TBillConditions::place(int row, int col, const QString &caption, QWidget *control)
{
    // The caption goes in column col and the control in col + 1, so each piece takes two grid
    // columns.
    auto *label = new QLabel(caption, owner_);
    grid_->addWidget(label, row, col);
    grid_->addWidget(control, row, col + 1);
    // Only the control columns stretch, so extra width goes to the inputs while the labels keep
    // their natural width.
    grid_->setColumnStretch(col + 1, 1);
    return label;
}

namespace
{

TzqDateTimePicker *newDate(QWidget *owner)
{
    auto *date = new TzqDateTimePicker(owner);
    // The tick box lets a picker stand for "no bound": unticked, it writes no date.
    date->SetShowCheckbox(true);
    date->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return date;
}

} // namespace

void TBillConditions::AddDateRange(int row, int col, const QString &beginField, const QString &endField,
                                   const QString &caption, const QString &middle)
{
    // The range takes four columns: caption at col, begin picker at col + 1, middle label at col +
    // 2, end picker at col + 3. begin_ and end_ keep the pickers of the last range added.
    begin_ = AddDate(row, col, caption, beginField);
    end_ = AddDate(row, col + 2, middle, endField);
}

TzqDateTimePicker *TBillConditions::AddDate(int row, int col, const QString &caption, const QString &field)
{
    TzqDateTimePicker *date = newDate(owner_);
    QLabel *label = place(row, col, caption, date);
    pieces_.append({caption, label, date, [date] { date->SetAsDate(QVariant()); },
                    [date, field](TCustomWhere &w) { w.SetValue(field, date->AsDate()); }});
    return date;
}

TComboBox *TBillConditions::AddAudit(int row, int col, const QString &field, const QString &caption, bool startAudited)
{
    auto *box = new TComboBox(owner_);
    LoadAuditStates(*box);
    QLabel *label = place(row, col, caption, box);
    // The same closure serves as the initial state and as Reset, so Reset restores exactly the
    // starting choice: true when startAudited is set, otherwise a null value meaning no choice.
    auto reset = [box, startAudited] { box->SetValue(startAudited ? QVariant(true) : QVariant()); };
    reset();
    pieces_.append({caption, label, box, reset, [box, field](TCustomWhere &w) { w.SetValue(field, box->Value()); }});
    return box;
}

TComboBox *TBillConditions::AddKey(int row, int col, const QString &caption,
                                   const std::function<void(TComboBox &)> &load, const QString &idField,
                                   const QString &nameField, bool withDots)
{
    auto *box = new TComboBox(owner_);
    load(*box);
    // Index -1 leaves nothing chosen, so a fresh list writes no filter.
    box->setCurrentIndex(-1);
    QWidget *control = box;
    // The box and its "..." button are wrapped in one zero-margin row widget so that the pair
    // fills the single control cell. The piece still records the box itself, so Control(caption)
    // returns the combo box, not the wrapper.
    if (withDots) {
        control = new QWidget(owner_);
        auto *rowLayout = new QHBoxLayout(control);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(2);
        rowLayout->addWidget(box, 1);
        auto *dots = new QToolButton(control);
        dots->setText(QStringLiteral("..."));
        rowLayout->addWidget(dots);
        connect(dots, &QToolButton::clicked, box, [box] { box->PickRecord(); });
    }
    QLabel *label = place(row, col, caption, control);
    pieces_.append({caption, label, box, [box] { box->setCurrentIndex(-1); },
                    [box, idField, nameField](TCustomWhere &w) {
                        // An id of 0 or below counts as no choice. For example, SelectedId 0
                        // writes null to idField and an empty string to nameField. nameField is
                        // written only when one was given.
                        const int id = box->SelectedId();
                        w.SetValue(idField, id > 0 ? QVariant(id) : QVariant());
                        if (!nameField.isEmpty())
                            w.SetValue(nameField, id > 0 ? box->currentText() : QString());
                    }});
    return box;
}

TComboBox *TBillConditions::AddValue(int row, int col, const QString &caption,
                                     const std::function<void(TComboBox &)> &load, const QString &field)
{
    auto *box = new TComboBox(owner_);
    load(*box);
    box->setCurrentIndex(-1);
    QLabel *label = place(row, col, caption, box);
    pieces_.append({caption, label, box, [box] { box->setCurrentIndex(-1); },
                    [box, field](TCustomWhere &w) { w.SetValue(field, box->Value()); }});
    return box;
}

TzqEdit *TBillConditions::AddText(int row, int col, const QString &caption, const QString &field)
{
    auto *edit = new TzqEdit(owner_);
    QLabel *label = place(row, col, caption, edit);
    pieces_.append({caption, label, edit, [edit] { edit->clear(); },
                    [edit, field](TCustomWhere &w) { w.SetValue(field, edit->text()); }});
    return edit;
}

void TBillConditions::AddWareTexts(int row, int col)
{
    // Box i lands at column col + 2i, so the three boxes span six columns. ware_[i] keeps them in
    // order for WareEdit.
    for (int i = 0; i < 3; ++i) {
        const QString name = WareTextName(i);
        ware_[i] = AddText(row, col + 2 * i, WareCaption(name), name);
    }
}

void TBillConditions::Reset()
{
    for (const TPiece &piece : pieces_)
        piece.Reset();
}

// The where row is cleared first, then every piece writes its value in the order the pieces were
// added.
void TBillConditions::Write(TCustomWhere *where) const
{
    where->Reset();
    for (const TPiece &piece : pieces_)
        piece.Write(*where);
}

QWidget *TBillConditions::Control(const QString &caption) const
{
    // Duplicate captions make later pieces unreachable here; no match returns null.
    for (const TPiece &piece : pieces_)
        if (piece.Caption == caption)
            return piece.Control;
    return nullptr;
}

QLabel *TBillConditions::Caption(const QString &caption) const
{
    for (const TPiece &piece : pieces_)
        if (piece.Caption == caption)
            return piece.Label;
    return nullptr;
}
