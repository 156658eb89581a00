#pragma once

#include "screens/ui/zqEdit.h"

#include <any>
#include <functional>
#include <optional>

class QToolButton;

// An edit that holds one record chosen for it (a copy, owned by the edit,
// dropped when replaced, when the edit is cleared and when it is destroyed).
// One edit holds one kind of record; the kind decides how the record reads
// as text, whether showing it fires Changed, and how a record is picked.
//
// How a kind plugs in (in the kind's own file, next to its list class):
//   TPickKind EmployeePickKind()              // the rules of the kind
//   { return PickKindOf<REmployee>(text, chooser); }
//   void PickEmployee(TPickEdit &edit)        // runs the kind's picker
//   { PickWithKind(edit, EmployeePickKind); }
// The kind's chooser starts from the held record (edit.GetPicked<RKind>())
// and returns the chosen record (or nothing when the user cancelled); the
// edit then shows it with ShowPicked. Install the kind once with
// edit.SetKind(EmployeePickKind()); the "..." button, F4 and Alt+Down then
// run Pick(). A kind's record type must be copyable and default-construct
// to its cleared record (Id 0), which GetPicked returns when nothing is held.
class TPickEdit : public TzqEdit {
    Q_OBJECT
public:
    struct TPickKind {
        // The edit's text for a record (employees show Name, districts Path).
        std::function<QString(const std::any &record)> DisplayText;
        // Opens the chooser; the chosen record, or nothing.
        std::function<std::optional<std::any>(TPickEdit &edit)> Pick;
        // Whether ShowPicked fires Changed (catalogue and district do not).
        bool FiresChange = true;
    };

    explicit TPickEdit(QWidget *parent = nullptr);

    void SetKind(TPickKind kind);
    const TPickKind &Kind() const { return kind_; }

    bool HasPicked() const { return picked_.has_value(); }
    // The held record as it was stored (empty when none is held).
    const std::any &PickedData() const { return picked_; }

    // Copy of the held record; the cleared record of the kind when none is
    // held or the held one is of another type.
    template <class R>
    R GetPicked() const
    {
        if (const R *r = std::any_cast<R>(&picked_))
            return *r;
        return R{};
    }
    // Replaces the held copy; the text is left as it is.
    template <class R>
    void SetPicked(const R &record)
    {
        SetPickedData(std::any(record));
    }
    void SetPickedData(std::any record);

    // SetPicked, then the kind's text, then Changed when the kind fires it.
    template <class R>
    void ShowPicked(const R &record)
    {
        ShowPickedData(std::any(record));
    }
    void ShowPickedData(std::any record);

    // Drops the held record and empties the text.
    void ClearPicked();

    // Runs the kind's pick action; a choice is shown with ShowPicked. True
    // when something was chosen.
    bool Pick();

    QToolButton *PickButton() const { return button_; }

signals:
    // The change event of the picked record.
    void Changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TPickKind kind_;
    std::any picked_;
    QToolButton *button_;
};

// A kind stated by what differs: the record type Rec, how a record reads as
// text and the chooser (given the held record and the edit's window).
template <class Rec>
TPickEdit::TPickKind PickKindOf(std::function<QString(const Rec &record)> text,
                                std::function<std::optional<Rec>(const Rec &held, QWidget *parent)> choose,
                                bool firesChange = true)
{
    TPickEdit::TPickKind kind;
    kind.DisplayText = [text = std::move(text)](const std::any &record) {
        const Rec *r = std::any_cast<Rec>(&record);
        return r ? text(*r) : QString();
    };
    kind.Pick = [choose = std::move(choose)](TPickEdit &edit) -> std::optional<std::any> {
        if (std::optional<Rec> chosen = choose(edit.GetPicked<Rec>(), edit.window()))
            return std::any(std::move(*chosen));
        return std::nullopt;
    };
    kind.FiresChange = firesChange;
    return kind;
}

// Installs the kind MakeKind gives when the edit has none yet, then picks.
void PickWithKind(TPickEdit &edit, TPickEdit::TPickKind (*makeKind)());
