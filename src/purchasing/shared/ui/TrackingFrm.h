#pragma once

#include "screens/ui/WinFrm.h"

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QAction;
class TChangeBar;
class TBillConditions;
class QStyleOptionViewItem;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class TField;
class TMemDataSet;
class TPickEdit;
class TzqDBGrid;

// One condition handed to a print: the variable's name, its caption in the
// printed conditions line and its text.
struct TPrintCondition {
    QString Name;
    QString Caption;
    QString Value;
};

// A tracking report window: the title, the condition fields, "查找" and
// "重置", a grid with two-row titles and a sum row, "功能 ▼" dropping the
// grid's menu (the screen's own items above the grid's own ones) and a
// status line with a progress bar while rows are loaded. Stays on top and
// frees itself when closed.
class TTrackingFrm : public TWinFrm {
    Q_OBJECT
public:
    TTrackingFrm(const QString &caption, const QString &title, int layoutId, QWidget *parent = nullptr);

    QLabel *TitleLabel() const { return title_; }
    TzqDBGrid *Grid() const { return grid_; }
    QPushButton *FindButton() const { return find_; }
    QPushButton *ResetButton() const { return reset_; }
    // Says when documents changed since the rows were read ("刷新" reads
    // them again).
    TChangeBar *Changes() const { return changes_; }
    QToolButton *MenuButton() const { return menuButton_; }
    QLabel *StatusLabel() const { return status_; }
    // The preset condition's words and its "清除" (hidden when none).
    QLabel *PresetLabel() const { return presetText_; }
    QPushButton *PresetClearButton() const { return presetClear_; }
    QProgressBar *ProgressBar() const { return progress_; }
    // The menu item with that caption (the screen's own and the grid's).
    QAction *MenuAction(const QString &caption) const;

    // "查找": runs the screen's query with the conditions on screen.
    virtual void Query() = 0;
    // "重置": the conditions' starting values.
    virtual void Reset() = 0;

    // The progress of a load: shows Position of Count and lets the window
    // repaint now and then; Count = Position hides the bar.
    void ShowProgress(int count, int position);

protected:
    QGridLayout *Conditions() const { return conditions_; }
    // Binds the grid to the rows with two-row titles and footer sums of
    // SumFields.
    void BindGrid(TMemDataSet *dataSet, const QList<TField *> &sumFields);
    // The screen's own menu items, top first, above the grid's own items.
    QAction *AddMenuItem(const QString &caption, std::function<void()> onClick);
    // An item below the grid's own items (after a separator).
    QAction *AddBottomMenuItem(const QString &caption, std::function<void()> onClick);
    // Drops the menu at a global position.
    void PopupMenu(const QPoint &at);
    // Prints the loaded rows with the conditions as variables (and all set
    // ones in "Conditions") through the chooser of Group; a group without
    // templates first gets a list of the Printed columns, summed but for
    // those in NoSum (prices). Nothing when the grid is empty.
    void PrintRows(int group, const QList<TField *> &printed, const QList<TPrintCondition> &conditions,
                   const QList<TField *> &noSum = {});
    // A busy cursor, the status hint and the progress bar around a load;
    // then the row count.
    void RunLoad(const std::function<void()> &load);
    // The same for a load that times itself (the payables statements):
    // "正在查询..." while it runs, then "用时 %f 秒" with the milliseconds
    // Load returns.
    void RunTimedLoad(const std::function<double()> &load);
    // A busy cursor and Hint in the status line while Load runs; the
    // progress bar hidden and the cursor back afterwards, also on a throw.
    void BusyWhile(const QString &hint, const std::function<void()> &load);
    // A condition set by another screen (the tracking line a report was
    // opened for), shown in words under the conditions with "清除": the
    // button calls Clear, hides the line and queries again. "重置" should
    // call ClearPresetCondition.
    void ShowPresetCondition(const QString &text, std::function<void()> clear);
    void ClearPresetCondition();
    // "共 n 条记录" of the rows shown (after a filter changed them).
    void ShowRowCount();
    // Loads Set with the catalogue picked in Cata: a node of the tree is a
    // condition of the query (Where's CataCode), a fixed node ("sys-...") a
    // filter on the loaded rows. Where's other conditions are set before.
    template <class Set>
    void LoadByCatalogue(Set *set, TPickEdit *cata)
    {
        const QString code = PickedCataCode(cata);
        const bool fixedNode = code.startsWith(QStringLiteral("sys-"));
        set->Where()->CataCodeFld->SetValue(fixedNode ? QString() : code);
        set->Where()->PostEdits();
        RunLoad([set] { set->Query(); });
        set->FilterByCatalogue(fixedNode ? code : QString());
    }
    // The code of the catalogue picked in Cata (empty: none).
    static QString PickedCataCode(TPickEdit *cata);

private:
    QLabel *title_;
    QGridLayout *conditions_;
    QPushButton *find_;
    QPushButton *reset_;
    QToolButton *menuButton_;
    TzqDBGrid *grid_;
    QLabel *status_;
    QWidget *presetBar_;
    QLabel *presetText_;
    QPushButton *presetClear_;
    std::function<void()> presetClearing_;
    QProgressBar *progress_;
    TChangeBar *changes_;
    QAction *topSeparator_ = nullptr;
    QAction *bottomSeparator_ = nullptr;
    QElapsedTimer repaint_;
};

// The text a condition control shows (a list's choice, a ticked date, an
// edit's text); empty when it sets no condition.
QString ConditionText(const QWidget *control);

// The print conditions of condition controls found by their captions:
// {variable name, caption} each.
QList<TPrintCondition> ConditionsOf(const TBillConditions &controls, const QList<QPair<QString, QString>> &names);

// A condition chosen through a picker edit (catalogue, goods): typing
// cannot make a choice, it drops it (so the condition can be emptied).
void ChoiceOnlyEdit(TPickEdit &edit);

// Two-row column titles: a caption "数量|计划" shows "数量" above "计划".
void SetTwoRowTitles(TzqDBGrid &grid);
// Redraws a cell's text in Colour over its own background (the tracking
// screens' warnings); an invalid colour keeps the text colour.
void PaintCellText(QStyleOptionViewItem &option, const QColor &colour, const QString *text = nullptr);
// The value of Field in the row a grid cell shows.
QVariant CellValue(const QStyleOptionViewItem &option, const TField *field);
// The "选定" cell shows "√" for a ticked row, nothing otherwise.
void PaintTickCell(QStyleOptionViewItem &option, const TField *field);
