#pragma once

#include "screens/ui/TextTools.h"
#include "screens/ui/WinFrm.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class TSupplierList;
class TzqDBGrid;

// "供应商资料": every supplier in a grid with the list's actions, a search
// box filtering the rows in memory, sorting, printing and the grid's
// settings. Stays on top and frees itself when closed.
class TSupplierListFrm : public TWinFrm {
    Q_OBJECT
public:
    static constexpr int LayoutId = 1116;

    explicit TSupplierListFrm(QWidget *parent = nullptr);

    TSupplierList *List() const { return list_; }
    TzqDBGrid *Grid() const { return grid_; }
    QComboBox *SearchField() const { return searchField_; }
    QLineEdit *KeywordEdit() const { return keyword_; }
    // The toolbar button with Caption (" 退出 " included), or null.
    QToolButton *ToolButton(const QString &caption) const { return tools_.Find(caption); }

    // Keeps the rows whose chosen search field contains the keyword; an
    // empty keyword shows all rows.
    void ApplySearch();
    // "导入": the list's importer, refreshing after a successful import.
    void Import();

private:
    TSupplierList *list_;
    TzqDBGrid *grid_;
    QComboBox *searchField_;
    QLineEdit *keyword_;
    TTextTools tools_;
};
