#pragma once

#include <QComboBox>

// A combo box without auto-completion: Enter moves to the next field
// (Shift+Enter to the previous); in list style Delete clears the choice and
// fires the change; aqua while focused, white otherwise.
class TzqComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TzqComboBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
