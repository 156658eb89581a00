#pragma once

#include "purchasing/tracking/CataAssign.h"
#include "screens/ui/WinFrm.h"

class QPushButton;
class QToolButton;
class TComboBox;
class TWarecataTree;
class TzqEdit;

// "采购分配": the buyer of each goods catalogue node. Choosing a node shows
// its name and buyer; changing the buyer changes it in memory; "确定"
// stores every node's buyer in one transaction and closes, "取消" closes.
class TCataAssignFrm : public TWinFrm {
    Q_OBJECT
public:
    static constexpr int Right = 1069;

    explicit TCataAssignFrm(QWidget *parent = nullptr);

    TWarecataTree *Tree() const { return tree_; }
    TzqEdit *NameEdit() const { return name_; }
    TComboBox *BuyerBox() const { return buyer_; }
    QToolButton *DotsButton() const { return dots_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }
    const RCataAssigns &Assignments() const { return assignments_; }

    // "确定": true when stored (the screen then closes after the message).
    // When a node was changed elsewhere nothing is stored: the node is
    // shown, a message names it and the screen stays open.
    bool Save();
    // "...": the employees in the general picker, then the list read again
    // with the chosen employee kept.
    void PickBuyer();

private:
    void showNode(const QString &code, const QString &name);
    void buyerChanged();
    RCataAssign *assignment(const QString &code);

    RCataAssigns assignments_;
    QString code_; // the chosen node; empty: none
    bool showing_ = false;
    TWarecataTree *tree_;
    TzqEdit *name_;
    TComboBox *buyer_;
    QToolButton *dots_;
    QPushButton *ok_;
    QPushButton *cancel_;
};
