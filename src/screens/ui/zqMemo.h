#pragma once

#include <QPlainTextEdit>

// A memo: aqua while focused (yellow when read-only), white otherwise.
class TzqMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TzqMemo(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
