#pragma once

#include "screens/ui/WinFrm.h"

#include <memory>

class IViewList;
class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class QToolButton;
class TzqDBGrid;

// The generic list screen of the small master lists: a toolbar over a grid
// of the list's rows, with a search box. All changes go through the list's
// own operations. Stays on top and frees itself (and its list) when closed.
class TInfoListFrm : public TWinFrm {
    Q_OBJECT
public:
    // Opens List with its own statement and shows its rows in a grid with
    // the layout LayoutId.
    TInfoListFrm(std::unique_ptr<IViewList> list, const QString &caption, int layoutId, QWidget *parent = nullptr);
    ~TInfoListFrm() override;

    IViewList *List() const { return list_.get(); }
    TzqDBGrid *Grid() const { return grid_; }
    QToolBar *ToolBar() const { return toolBar_; }
    // The toolbar's action of that caption ("添加", "修改", ...).
    QAction *Action(const QString &caption) const;
    QComboBox *SearchField() const { return searchField_; }
    QLineEdit *SearchText() const { return searchText_; }

    // Keeps the rows whose chosen field contains the key word; an empty key
    // word shows all rows.
    void ApplySearch();

private:
    std::unique_ptr<IViewList> list_;
    QToolBar *toolBar_;
    TzqDBGrid *grid_;
    QComboBox *searchField_;
    QLineEdit *searchText_;
};
