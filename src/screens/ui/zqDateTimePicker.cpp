/*
 * Wraps a QDateTimeEdit with an optional check box so that a date-time field can read null. The
 * getters all go through AsDateTime, which returns null only while the box is shown and unchecked.
 * The setters all go through SetAsDateTime, which checks the box for a value and unchecks it, when
 * shown, for null. The date-only and time-only setters keep the other half from the editor, and an
 * event filter on the editor recolours its base when its focus changes.
 */
#include "screens/ui/zqDateTimePicker.h"

#include "session/Globals.h"
#include "screens/ui/zqEdit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>

TzqDateTimePicker::TzqDateTimePicker(QWidget *parent)
    : QWidget(parent), check_(new QCheckBox(this)), edit_(new QDateTimeEdit(QDateTime::currentDateTime(), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(check_);
    layout->addWidget(edit_, 1);
    check_->hide();
    edit_->setCalendarPopup(true);
    edit_->setDisplayFormat(DateFormat);
    // The filter watches the inner editor because focus reaches it through the focus proxy, not
    // this widget.
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    SetBaseColor(edit_, Qt::white);
}

void TzqDateTimePicker::SetShowCheckbox(bool on) { check_->setVisible(on); }
bool TzqDateTimePicker::ShowCheckbox() const { return !check_->isHidden(); }
bool TzqDateTimePicker::Checked() const { return check_->isChecked(); }
void TzqDateTimePicker::SetChecked(bool on) { check_->setChecked(on); }

QVariant TzqDateTimePicker::AsDateTime() const
{
    if (ShowCheckbox() && !Checked())
        return QVariant();
    return edit_->dateTime();
}

void TzqDateTimePicker::SetAsDateTime(const QVariant &value)
{
    // With the check box hidden, a null write leaves the current date-time showing, and AsDateTime
    // then reads that date-time back, not null.
    if (value.isNull() || !value.isValid()) {
        edit_->setDateTime(QDateTime::currentDateTime());
        if (ShowCheckbox())
            check_->setChecked(false);
        return;
    }
    edit_->setDateTime(value.toDateTime());
    // The box is checked even while hidden, so showing it later reads this value rather than null.
    check_->setChecked(true);
}

QVariant TzqDateTimePicker::AsDate() const
{
    const QVariant v = AsDateTime();
    return v.isNull() ? v : QVariant(v.toDateTime().date());
}

void TzqDateTimePicker::SetAsDate(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        SetAsDateTime(value);
    else
        SetAsDateTime(QDateTime(value.toDate(), edit_->time()));
}

QVariant TzqDateTimePicker::AsTime() const
{
    const QVariant v = AsDateTime();
    return v.isNull() ? v : QVariant(v.toDateTime().time());
}

void TzqDateTimePicker::SetAsTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        SetAsDateTime(value);
    else
        SetAsDateTime(QDateTime(edit_->date(), value.toTime()));
}

void TzqDateTimePicker::Clear()
{
    edit_->setDateTime(QDateTime::currentDateTime());
    SetAsDateTime(QVariant());
}

void TzqDateTimePicker::SetFirstDayOfMonth()
{
    const QDate today = QDate::currentDate();
    SetAsDate(QDate(today.year(), today.month(), 1));
}

bool TzqDateTimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn)
            SetBaseColor(edit_, QColor(0, 255, 255));
        else if (event->type() == QEvent::FocusOut)
            SetBaseColor(edit_, Qt::white);
    }
    // Always passes the event on, so the editor's own focus handling still runs.
    return QWidget::eventFilter(watched, event);
}
