#pragma once

#include "screens/ui/aFrm.h"

class QPushButton;
class QVBoxLayout;

// An information dialog centred on the main window with "关闭" (also Esc)
// and "帮助".
class TAInfoDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TAInfoDlgFrm(QWidget *parent = nullptr);

    QVBoxLayout *Body() const { return body_; }
    QPushButton *CloseButton() const { return close_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *body_;
    QPushButton *close_;
};
