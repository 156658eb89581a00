#pragma once

#include "screens/ui/aFrm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TWareList;
class TWarecataTree;
class TzqDBGrid;
struct RWare;
struct RWareCata;

// "选择": the goods picker beside the supplier editor. Non-modal and on top;
// created once and then shown and hidden. Enter or a double click hands the
// current goods item to the callback, and while "自动隐藏" is ticked the
// window hides after an accepted choice.
class TSuppwarePickFrm : public TaFrm {
    Q_OBJECT
public:
    static constexpr int LayoutId = 1289;
    using TPickFn = std::function<bool(const RWare &)>;

    TSuppwarePickFrm(TPickFn onPick, QWidget *owner);
    ~TSuppwarePickFrm() override;

    // Hands the current goods item to the callback (nothing when the grid
    // is empty); true when it was accepted.
    bool PickCurrent();
    bool Loaded() const { return loaded_; }

    TWareList *Wares() const { return wares_; }
    TWarecataTree *Tree() const { return tree_; }
    TzqDBGrid *Grid() const { return grid_; }
    QLineEdit *SearchEdit() const { return search_; }
    QCheckBox *AutoHideBox() const { return autoHide_; }
    QLabel *HintLabel() const { return hint_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void placeBesideOwner();

    TPickFn onPick_;
    bool loaded_ = false;
    TWareList *wares_;
    TWarecataTree *tree_;
    TzqDBGrid *grid_;
    QLineEdit *search_;
    QCheckBox *autoHide_;
    QRadioButton *source_;
    QToolButton *other_;
    QLabel *hint_;
};
