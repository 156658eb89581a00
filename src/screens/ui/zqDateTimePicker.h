#pragma once

#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

// A date-time picker with an optional check box in front: starts unchecked
// on the current date-time; aqua while focused, white otherwise. With the
// check box shown and unchecked it reads null.
class TzqDateTimePicker : public QWidget {
    Q_OBJECT
public:
    explicit TzqDateTimePicker(QWidget *parent = nullptr);

    void SetShowCheckbox(bool on);
    bool ShowCheckbox() const;
    bool Checked() const;
    void SetChecked(bool on);
    QDateTimeEdit *Editor() const { return edit_; }

    QVariant AsDateTime() const;
    void SetAsDateTime(const QVariant &value);
    QVariant AsDate() const;
    void SetAsDate(const QVariant &value);
    QVariant AsTime() const;
    void SetAsTime(const QVariant &value);

    // The current date-time, then null.
    void Clear();
    // The first day of the current month.
    void SetFirstDayOfMonth();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *check_;
    QDateTimeEdit *edit_;
};
