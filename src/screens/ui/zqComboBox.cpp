/*
 * Implements the combo box's key and focus handling. Enter and Shift+Enter hand the focus on
 * through the shared field helper. Delete on a non-editable box clears the choice. Focus changes
 * swap the base colour.
 */
#include "screens/ui/zqComboBox.h"

#include "screens/ui/zqEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

TzqComboBox::TzqComboBox(QWidget *parent) : QComboBox(parent)
{
    SetBaseColor(this, Qt::white);
}

void TzqComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shift decides the direction, and the key is accepted so the dialog's own Enter handling
        // does not run.
        MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && !isEditable()) {
        // currentIndexChanged is the change event; it fires also when
        // nothing was selected (Qt stays silent when the index is the same).
        if (currentIndex() == -1)
            emit currentIndexChanged(-1);
        else
            setCurrentIndex(-1);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TzqComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    SetBaseColor(this, QColor(0, 255, 255));
    // The completer is removed on each focus-in, so one set later by other code lasts only until
    // the next focus.
    if (isEditable() && lineEdit())
        lineEdit()->setCompleter(nullptr);
}

void TzqComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    SetBaseColor(this, Qt::white);
}
