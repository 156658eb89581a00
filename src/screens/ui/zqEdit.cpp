/*
 * Provides the system's edit field and two helpers that it uses. Key presses are screened by
 * AcceptsChar under EditType: a refused character is swallowed with a warning, and Enter moves the
 * focus through MoveFocusFrom when TabOnEnter is set. Focus-in saves the palette and paints the
 * focus colour with SetBaseColor, and focus-out restores the saved palette. The typed getters
 * parse the text and throw EDatabaseError naming the field's caption when they cannot read it,
 * while the setters write empty text for zero or null.
 */
#include "screens/ui/zqEdit.h"

#include "session/Globals.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "screens/TypedNumber.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

void MoveFocusFrom(QWidget *control, bool backwards)
{
    // QWidget::focusNextPrevChild is protected; the window's focus chain is
    // walked the same way Tab would.
    QWidget *w = control;
    // Stops at the first widget in the chain that is visible in the same window, enabled, takes
    // Tab focus and has no focus proxy. It also stops on a null link or on coming back to the
    // control, and in those cases the focus stays where it is.
    do {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
    } while (w && w != control
             && !(w->isVisibleTo(control->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
                  && w->window() == control->window() && !w->focusProxy()));
    if (w && w != control)
        w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void SetBaseColor(QWidget *control, const QColor &color)
{
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, color);
    control->setPalette(pal);
}

TzqEdit::TzqEdit(QWidget *parent) : QLineEdit(parent) {}

namespace {

bool asciiDigit(QChar c) { return c.isDigit() && c.unicode() < 128; }

bool decimalPoint(QChar c) { return c == QLatin1Char('.') || QString(c) == QLocale().decimalPoint(); }

} // namespace

bool TzqEdit::AcceptsChar(QChar c) const
{
    const QString t = text();
    switch (EditType) {
    case TEditType::etFree:
        return true;
    case TEditType::etInteger:
        return asciiDigit(c);
    case TEditType::etNumber:
        if (decimalPoint(c)) // ".5" reads as 0.5; a second point is refused
            return !std::any_of(t.begin(), t.end(), decimalPoint);
        if (!asciiDigit(c))
            return false;
        // A zero is refused only when the text starts with "0" and has no point: after "0" a
        // second "0" is refused, while "0.0" or "10" takes one.
        if (c == QLatin1Char('0'))
            return std::any_of(t.begin(), t.end(), decimalPoint) || !t.startsWith(QLatin1Char('0'));
        return true;
    }
    return true;
}

void TzqEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (TabOnEnter) {
            MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The rules look at typed characters only; editing keys and shortcuts pass.
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Only a single printable character typed without Ctrl or Alt is checked. A minus sign is
    // never a digit, so it is always refused in the two number types.
    if (EditType != TEditType::etFree && !shortcut && typed.size() == 1 && typed[0].isPrint()
        && !AcceptsChar(typed[0])) {
        event->accept();
        // A refused "0" after a leading zero changes nothing; any other
        // refused character would change the figure unseen ("13.5" in a
        // whole-number field becoming 135), so the clerk is told.
        const bool leadingZero = typed[0] == QLatin1Char('0');
        if (!leadingZero) {
            QString result = text();
            // The would-be text is built at the cursor only for the message: with "13" and the
            // cursor at the end, "." typed in an integer field names "13.".
            result.insert(cursorPosition(), typed);
            const TNumberKind kind = EditType == TEditType::etInteger ? TNumberKind::Integer : TNumberKind::Decimal;
            const bool minus = typed[0] == QLatin1Char('-');
            MessageSink().Show(minus ? NegativeNumberMessage(FieldCaption, TSignRule::Refuse)
                                     : NotANumberMessage(FieldCaption, result, kind),
                               TMessageSink::Icon::Warning);
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TzqEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The palette is saved only when none is held, so a second focus-in before a focus-out cannot
    // save the focus colour as the one to restore.
    if (!colored_) {
        saved_ = palette();
        colored_ = true;
    }
    // With ParentColor set, the palette is still saved and restored; it is just not changed.
    if (!ParentColor)
        SetBaseColor(this, isReadOnly() ? ColorOnReadOnly : ColorOnEnter);
}

void TzqEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (colored_) {
        setPalette(saved_);
        colored_ = false;
    }
}

namespace {

[[noreturn]] void invalid(const QString &caption, const QString &text, const char *what)
{
    const QString message = QStringLiteral("\"%1\" 不是有效的%2.").arg(text, QString::fromUtf8(what));
    throw EDatabaseError(caption.isEmpty() ? message : caption + QStringLiteral(": ") + message);
}

} // namespace

double TzqEdit::AsDouble() const
{
    const TTypedNumber n = ReadTypedNumber(text(), TNumberKind::Decimal);
    if (!n.Ok)
        invalid(FieldCaption, text(), "数字");
    // A result that is Ok but has no value reads as 0.
    return n.Value.value_or(0.0);
}

void TzqEdit::SetAsDouble(double value)
{
    // Uses fixed notation with the fewest digits that read back the same value, so 2.5 shows "2.5"
    // and large values show no exponent.
    setText(value == 0.0 ? QString() : QString::number(value, 'f', QLocale::FloatingPointShortest));
}

int TzqEdit::AsInteger() const
{
    const TTypedNumber n = ReadTypedNumber(text(), TNumberKind::Integer);
    if (!n.Ok)
        invalid(FieldCaption, text(), "整数");
    return int(n.Value.value_or(0.0));
}

void TzqEdit::SetAsInteger(int value) { setText(value == 0 ? QString() : QString::number(value)); }

QVariant TzqEdit::AsDateTime() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return QVariant();
    QDateTime dt = QDateTime::fromString(t, DateTimeFormat);
    // Text in DateTimeFormat is tried first; text in DateFormat alone is read as that day at
    // midnight.
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(t, DateFormat), QTime(0, 0));
    if (!dt.isValid())
        invalid(FieldCaption, text(), "日期");
    return dt;
}

QVariant TzqEdit::AsDate() const
{
    const QVariant v = AsDateTime();
    return v.isNull() ? v : QVariant(v.toDateTime().date());
}

void TzqEdit::SetAsDate(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        setText(QString());
    else
        setText(value.toDate().toString(DateFormat));
}

void TzqEdit::SetAsDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        setText(QString());
    else
        setText(value.toDateTime().toString(DateTimeFormat));
}

QVariant TzqEdit::AsVariant() const
{
    if (text().isEmpty())
        return QVariant();
    switch (EditType) {
    case TEditType::etNumber:
        // Non-empty text that is no number throws from here rather than returning null.
        return AsDouble();
    case TEditType::etInteger:
        return AsInteger();
    default:
        return text();
    }
}

void TzqEdit::SetAsVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        setText(QString());
    else
        setText(value.toString());
}

QLineEdit *NewPasswordEdit(QWidget *parent)
{
    // A plain QLineEdit, so it has none of the Enter, colour or input rules above.
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
