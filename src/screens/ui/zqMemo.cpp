/*
 * A plain-text memo that paints its base aqua on focus (yellow when read-only) and white on focus
 * loss, through SetBaseColor.
 */
#include "screens/ui/zqMemo.h"

#include "screens/ui/zqEdit.h"

TzqMemo::TzqMemo(QWidget *parent) : QPlainTextEdit(parent) { SetBaseColor(this, Qt::white); }

void TzqMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    SetBaseColor(this, isReadOnly() ? QColor(255, 255, 0) : QColor(0, 255, 255));
}

void TzqMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    SetBaseColor(this, Qt::white);
}
