#pragma once

#include "screens/ui/aFrm.h"

#include <QList>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QPushButton;
class TChangeBar;
class TMemDataSet;
class TWareSet;
class TWarecataTree;
class TZqClientDataSet;
class TzqDBGrid;
struct RWare;

// A picker that stays on top beside a document editor: the catalogue tree
// on the left (optional), one grid per source of rows (the front one is
// active; a source may carry its own condition row under its grid with
// "刷新"), a search box, a radio button per source, "其它 ▼" (the active
// grid's menu), "..." (its filter), the hint line and "自动隐藏" (setting 9,
// shared by every picker that has it). Enter or a double click picks the
// current row of the active grid. A type adds its sources and decides how a
// source is loaded, filtered by catalogue and picked: with each source (its
// actions) or in the overrides of LoadSource, FilterByCatalogue and
// PickSource.
class TCompanionPickerFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TCompanionPickerFrm(QWidget *owner, const QString &searchCaption = QStringLiteral("搜索(F3)"),
                                 bool withTree = true);
    ~TCompanionPickerFrm() override;

    // Activates the chosen source and shows the window at the bottom of the
    // screen, 150 pixels right of the owner's left edge, without waiting.
    void ShowPicker();

    int ActiveSource() const { return active_; }
    TzqDBGrid *SourceGrid(int index) const { return sources_[index].Grid; }
    QRadioButton *SourceButton(int index) const { return sources_[index].Button; }
    QLineEdit *SearchEdit() const { return search_; }
    QCheckBox *AutoHideBox() const { return autoHide_; }
    QToolButton *OtherButton() const { return other_; }
    QToolButton *FilterButton() const { return filter_; }
    TWarecataTree *Tree() const { return tree_; } // nullptr without the tree
    QWidget *ConditionRow(int index) const { return sources_[index].Conditions; }
    QPushButton *RefreshButton(int index) const { return sources_[index].Refresh; }
    int SourceCount() const { return int(sources_.size()); }
    QLabel *HintLabel() const { return hint_; }
    QLabel *HintPanel() const { return hintPanel_; } // in front while rows are fetched
    QWidget *FrontPanel() const;
    // Says when documents changed since the rows were read ("刷新" reads
    // the active source again).
    TChangeBar *Changes() const { return changes_; }

    // Enter or a double click in the active grid.
    void PickCurrent();
    // Makes a source the active one (loading it the first time).
    void ActivateSource(int index);

protected:
    // Adds a source: caption of its radio button, its rows and grid layout;
    // WithConditions gives it a condition row under its grid (fill it
    // through ConditionRow(index)->layout(), a QHBoxLayout) ending in
    // "刷新", which runs RefreshSource.
    int AddSource(const QString &caption, TMemDataSet *dataSet, int layoutId, bool withConditions = false);
    // What a source does, stated with the source: its query, its filter by
    // a catalogue code and the pick of its current row (true when the pick
    // event accepted it). The defaults of LoadSource, FilterByCatalogue and
    // PickSource run them.
    struct TSourceActions {
        std::function<void()> Load;
        std::function<void(const QString &code)> Filter;
        std::function<bool()> Pick;
    };
    int AddSource(const QString &caption, TMemDataSet *dataSet, int layoutId, const TSourceActions &actions,
                  bool withConditions = false);
    // The goods list as a source, in the goods list's grid layout: every
    // goods, filtered by catalogue, the current one handed to OnPick.
    int AddWareSource(const QString &caption, TWareSet *wares, const std::function<bool(const RWare &)> &onPick);
    // The pick of Set's current row (its AsData) through OnPick. OnPick is
    // read at each pick, so the editor may set it after making the picker.
    template <class Set, class Row>
    static std::function<bool()> PickRow(Set *set, const std::function<bool(const Row &)> &onPick)
    {
        return [set, &onPick] { return onPick ? onPick(set->AsData()) : false; };
    }
    // After the sources are added.
    void FinishSources();
    // The first activation of a source: its first query.
    virtual void LoadSource(int index);
    // "刷新" of a source with conditions: its query again (LoadSource).
    virtual void RefreshSource(int index) { LoadSource(index); }
    // The tree's selection changed (empty code: nothing selected).
    virtual void FilterByCatalogue(int index, const QString &code);
    // Hands the current row of a non-empty source to its pick event; true
    // when the event accepted it.
    virtual bool PickSource(int index);
    // Whether a pick hides the window (with "自动隐藏" ticked, or always
    // once DropAutoHide ran).
    virtual bool HidesAfterPick(bool accepted) const { Q_UNUSED(accepted); return true; }
    // A picker without "自动隐藏" (the payment's): the box goes and its
    // shared setting is neither read nor written.
    void DropAutoHide();
    // The search box's text changed: an incremental search in the active
    // grid unless the type searches otherwise.
    virtual void SearchChanged(const QString &text);
    // The top row: the search caption and box, the radio buttons, "其它 ▼"
    // and "..."; a type may put controls of its own into it.
    QHBoxLayout *SearchRow() const { return top_; }
    QLabel *SearchCaption() const { return searchCaption_; }
    // The front of the grid area: the hint panel while rows are fetched.
    void ShowHintPanel(const QString &text);
    void ShowGridPanel();
    // Runs Load (which fills Set) with its progress in the hint panel:
    // "正在查询数据,请稍候..." first, then "请稍候,正在提取 %d / %d" about
    // every hundredth row, emptied at the end; the grid comes to the front.
    void LoadWithProgress(TZqClientDataSet *set, const std::function<void()> &load);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TSource {
        QRadioButton *Button;
        TzqDBGrid *Grid;
        TMemDataSet *DataSet;
        QWidget *Page;       // the grid with its condition row
        QWidget *Conditions; // nullptr: none
        QPushButton *Refresh;
        bool Loaded;
        TSourceActions Actions; // empty: the type's overrides
    };
    QList<TSource> sources_;
    int active_ = -1;
    TWarecataTree *tree_;
    QLineEdit *search_;
    QToolButton *other_;
    QToolButton *filter_;
    QCheckBox *autoHide_;
    QStackedWidget *stack_;
    QLabel *hint_;
    QLabel *hintPanel_;
    QWidget *radios_;
    QHBoxLayout *top_;
    QLabel *searchCaption_;
    bool autoHideShared_ = true;
    TChangeBar *changes_;
    void refresh(int index);
};
