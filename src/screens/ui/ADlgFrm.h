#pragma once

#include "screens/ui/aFrm.h"

class QPushButton;
class QVBoxLayout;

// A dialog centred on its owner with the bottom line "确定(&O)", "取消"
// (also Esc) and "帮助". Subclasses fill Body() and decide in Accepting()
// whether OK may close the dialog.
class TADlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TADlgFrm(QWidget *parent = nullptr);

    QVBoxLayout *Body() const { return body_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }
    QPushButton *HelpButton() const { return help_; }

protected:
    // Called by "确定"; the dialog closes with OK only when it returns true.
    virtual bool Accepting() { return true; }

private:
    QVBoxLayout *body_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QPushButton *help_;
};
