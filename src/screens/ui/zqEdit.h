#pragma once

#include <QColor>
#include <QDateTime>
#include <QLineEdit>
#include <QVariant>

enum class TEditType { etFree, etNumber, etInteger };

// The system's edit field: input rules for numbers and integers, Enter to the
// next field (Shift+Enter to the previous), focus colours and typed values.
class TzqEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TzqEdit(QWidget *parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment a) { setAlignment(a); }
    QColor ColorOnEnter{0, 255, 255};
    QColor ColorOnReadOnly{255, 255, 0};
    bool TabOnEnter = true;
    // Keeps the parent's colour while focused.
    bool ParentColor = false;
    TEditType EditType = TEditType::etFree;
    // The field's name in messages about its text ("含税(%)").
    QString FieldCaption;

    // Whether the typed character may enter the current text under EditType.
    bool AcceptsChar(QChar c) const;

    // Empty reads as 0; text that is no number throws "\"<text>\" 不是有效的数字."
    // (after the field's caption, when it has one).
    // Writing 0 empties the field.
    double AsDouble() const;
    void SetAsDouble(double value);
    int AsInteger() const;
    void SetAsInteger(int value);
    // Empty reads as null; a date the field cannot read throws.
    QVariant AsDate() const;
    void SetAsDate(const QVariant &value);
    QVariant AsDateTime() const;
    void SetAsDateTime(const QVariant &value);
    // Null when empty; otherwise a number, an integer or the text by EditType.
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPalette saved_;
    bool colored_ = false;
};

// Enter and Shift+Enter for the controls with TabOnEnter behaviour: moves the
// focus inside the control's window.
void MoveFocusFrom(QWidget *control, bool backwards);
// Paints a control's base colour (background of edits and lists).
void SetBaseColor(QWidget *control, const QColor &color);
// A one-line edit that shows its text masked (passwords).
QLineEdit *NewPasswordEdit(QWidget *parent);
