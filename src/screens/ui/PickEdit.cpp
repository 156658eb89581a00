/*
 * Implements the pick edit: a line edit with a trailing "..." tool button that, like F4 or
 * Alt+Down, runs the installed kind's chooser. The kind set by SetKind decides whether the button
 * is enabled, how a record reads as text and whether showing one emits Changed, while picked_
 * holds the record as a std::any. Pick calls the kind's Pick, and a chosen record flows through
 * ShowPickedData into picked_, the text and the Changed signal. Making the text empty by hand
 * drops the held record.
 */
#include "screens/ui/PickEdit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

TPickEdit::TPickEdit(QWidget *parent) : TzqEdit(parent), button_(new QToolButton(this))
{
    button_->setText(QStringLiteral("..."));
    button_->setCursor(Qt::ArrowCursor);
    // NoFocus keeps the keyboard focus in the edit when the button is clicked.
    button_->setFocusPolicy(Qt::NoFocus);
    // Stays disabled until SetKind installs a kind that has a Pick action.
    button_->setEnabled(false);
    connect(button_, &QToolButton::clicked, this, [this] { Pick(); });
    // Emptying the text by hand lets go of the record as well.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.isEmpty() && HasPicked()) {
            picked_.reset();
            if (kind_.FiresChange)
                emit Changed();
        }
    });
}

void TPickEdit::SetKind(TPickKind kind)
{
    kind_ = std::move(kind);
    button_->setEnabled(bool(kind_.Pick));
}

void TPickEdit::SetPickedData(std::any record)
{
    picked_ = std::move(record);
}

void TPickEdit::ShowPickedData(std::any record)
{
    SetPickedData(std::move(record));
    // Without a DisplayText, or with an empty record, the text is emptied instead.
    setText(kind_.DisplayText && picked_.has_value() ? kind_.DisplayText(picked_) : QString());
    if (kind_.FiresChange)
        emit Changed();
}

void TPickEdit::ClearPicked()
{
    picked_.reset();
    clear();
}

bool TPickEdit::Pick()
{
    if (!kind_.Pick || isReadOnly())
        return false;
    // An empty optional means the chooser was cancelled, and then nothing changes.
    std::optional<std::any> chosen = kind_.Pick(*this);
    if (!chosen)
        return false;
    ShowPickedData(std::move(*chosen));
    return true;
}

void TPickEdit::keyPressEvent(QKeyEvent *event)
{
    const bool pickKey = event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    // The key is consumed whenever the kind can pick, even on a read-only edit, where Pick then
    // returns false.
    if (pickKey && kind_.Pick) {
        event->accept();
        Pick();
        return;
    }
    TzqEdit::keyPressEvent(event);
}

void TPickEdit::resizeEvent(QResizeEvent *event)
{
    TzqEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int h = height() - 2 * frame;
    // The button is square at the inner height, but at least 20 px wide. For example, a height of
    // 24 with a frame of 1 gives h = w = 22 at x = width - 23. The text margin keeps typed text
    // from running under the button.
    const int w = qMax(h, 20);
    button_->setGeometry(width() - frame - w, frame, w, h);
    setTextMargins(0, 0, w, 0);
}

void PickWithKind(TPickEdit &edit, TPickEdit::TPickKind (*makeKind)())
{
    // An existing kind is kept, so makeKind runs only the first time.
    if (!edit.Kind().Pick)
        edit.SetKind(makeKind());
    edit.Pick();
}
