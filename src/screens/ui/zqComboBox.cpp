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
        MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && !isEditable()) {
        setCurrentIndex(-1); // currentIndexChanged is the change event
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TzqComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    SetBaseColor(this, QColor(0, 255, 255));
    if (isEditable() && lineEdit())
        lineEdit()->setCompleter(nullptr);
}

void TzqComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    SetBaseColor(this, Qt::white);
}
