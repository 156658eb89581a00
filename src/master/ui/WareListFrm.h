#pragma once

#include "screens/ui/TextTools.h"
#include "screens/ui/WinFrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TBackgroundRead;
class TPickEdit;
class TWareList;
class TWarecataTree;
class TzqDBGrid;

// "货物资料": the catalogue tree on the left, all goods in a grid with the
// list's actions on the right; selecting a catalogue or typing a keyword
// filters the rows in memory (each replaces the other). "移动" turns the
// window to a panel that moves all goods of one catalogue to another.
// Stays on top and frees itself when closed. A large goods table is read in
// the background: the window shows at once with a busy bar and answers
// while the rows come; reopened while no goods changed, it shows the rows
// read the last time. The keyword is searched once typing pauses.
class TWareListFrm : public TWinFrm {
    Q_OBJECT
public:
    static constexpr int LayoutId = 1114;

    // Tables with this many goods or more are read in the background.
    static inline int BackgroundFrom = 20000;
    // The pause after the last key before the keyword is searched (ms).
    static constexpr int SearchDelay = 150;

    explicit TWareListFrm(QWidget *parent = nullptr);
    ~TWareListFrm() override;

    TWareList *List() const { return list_; }
    TzqDBGrid *Grid() const { return grid_; }
    TWarecataTree *Tree() const { return tree_; }
    QComboBox *SearchField() const { return searchField_; }
    QLineEdit *KeywordEdit() const { return keyword_; }
    // The toolbar button with Caption ("  退出  " and "分类设置..." included).
    QToolButton *ToolButton(const QString &caption) const { return tools_.Find(caption); }

    // Keeps the rows whose chosen search field contains the keyword; an
    // empty keyword shows all rows. Typing calls it after SearchDelay.
    void ApplySearch();
    // "刷新": all goods again; nothing while a read is still running.
    void Reload();
    // A background read of the goods is running.
    bool Loading() const;
    // "导入": the list's importer, reloading after a successful import.
    void Import();
    // "分类设置...": the catalogue editor, then the tree again.
    void EditCatalogue();

    // The move panel: "移动" (right 1014) shows it with both catalogues
    // emptied; "确定" moves, "取消" returns to the list.
    void ShowMovePanel();
    bool MovePanelShown() const;
    TPickEdit *MoveFromEdit() const { return moveFrom_; }
    TPickEdit *MoveToEdit() const { return moveTo_; }
    void ConfirmMove();
    void CancelMove();

signals:
    // The rows of a background read are in the list.
    void Loaded();

private:
    QWidget *buildListPage();
    QWidget *buildMovePanel();
    void showLoading(bool on);

    TWareList *list_;
    TzqDBGrid *grid_;
    TWarecataTree *tree_;
    QMenu *treeMenu_;
    QComboBox *searchField_;
    QLineEdit *keyword_;
    QTimer *searchTimer_;
    TBackgroundRead *read_;
    QProgressBar *busyBar_;
    QLabel *busyText_;
    QStackedWidget *pages_;
    TPickEdit *moveFrom_;
    TPickEdit *moveTo_;
    TTextTools tools_;
};
