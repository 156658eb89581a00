#pragma once

#include "screens/GridExport.h"
#include "screens/TypedNumber.h"

#include <QStyleOptionViewItem>
#include <QTableView>
#include <functional>

class QAction;
class TDataSetModel;
class TField;
class TMemDataSet;
class TzqPopupMenu;
class TGridFooter;

// One grid column: the field it shows and how.
struct TGridColumn {
    QString FieldName;
    bool Visible = true;
    int Width = 0;
    bool ReadOnly = false;
    bool Ellipsis = false;
    bool Sum = false;
};

// The system's data grid over an in-memory data set: a per-screen column
// layout stored in syscols, column choice, title-click sorting over several
// columns, sort and filter dialogs, in-memory search, batch update of the
// selected rows, a sum footer and the export actions.
class TzqDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TzqDBGrid(QWidget *parent = nullptr, int layoutId = 0);
    ~TzqDBGrid() override;

    // The grid's own data source over DataSet (not owned). Loads the layout
    // of LayoutId, or the default columns.
    void SetDataSet(TMemDataSet *dataSet);
    TMemDataSet *DataSet() const { return dataSet_; }
    TDataSetModel *DataModel() const { return model_; }

    int LayoutId() const { return layoutId_; }
    // Writing the id loads that layout.
    void SetLayoutId(int id);
    // The key SaveLayout uses when LayoutId <= 0.
    int Tag = 0;

    // One column per visible field, in field order, at least its display
    // width and wide enough for its caption and a sample of its rows (sized
    // once, when the data set first has rows).
    void DefaultColumns();
    // The default columns with the stored layout of the id applied; a missing
    // or damaged layout leaves the default (or partly applied) columns.
    void LoadLayout(int layoutId);
    // The layout text of the current columns, hidden ones included.
    QString LayoutText() const;
    // "保存表格样式" (right 10006).
    void SaveLayout();

    int ColumnCount() const { return int(columns_.size()); }
    const TGridColumn &Column(int index) const { return columns_[index]; }
    TField *ColumnField(int index) const;
    void SetColumnVisible(int index, bool visible);
    // Moves a column to another position (also by dragging its title).
    void MoveColumn(int from, int to);
    int FindColumn(const TField *field) const;
    int FindColumn(const QString &fieldName) const;
    void SetColumnReadOnly(const TField *field, bool readOnly);
    void SetColumnEllipsis(const TField *field);
    void SetColumnSum(const TField *field);
    // What a negative figure typed into a number field means (any by default);
    // kept by field name across layout changes.
    void SetFieldSignRule(const QString &fieldName, TSignRule rule);
    TSignRule FieldSignRule(const QString &fieldName) const;
    // Whether the text typed into a cell of Column may be stored: a number
    // field refuses text that is no number and, by its sign rule, a negative
    // figure (after a message that names the field, or a question).
    bool AcceptsTypedText(int column, const QString &text);
    // Column read-only, or its field cannot be modified.
    bool CellReadOnly(int column) const;
    // The footer's text of a column (the sum, for sum columns).
    QString FooterText(int column) const;
    void SetFooterVisible(bool on);
    bool FooterVisible() const { return footerVisible_; }
    // Where the footer draws a column's text (footer coordinates) and in
    // which font: always the grid's; a column too narrow for its whole
    // figure is widened.
    QRect FooterTextRect(int column) const;
    QFont FooterFont(int column) const;

    // Title click: the column's marker cycles none -> down (ascending) -> up
    // (descending) -> none, and the data set is sorted by all marked columns
    // in marking order.
    void TitleClick(int column);
    enum SortMarker { NoMarker = 0, MarkerDown = 1, MarkerUp = 2 };
    int ColumnSortMarker(int column) const;

    // "列选择" (right 10008), "排序", the filter dialog.
    void ColVisible();
    void SortDialog();
    void FilterDialog();
    // Keeps the rows where any text field contains Text; empty shows all.
    void IncrementalSearch(const QString &text);
    // The batch update dialog, then UpdateSelected with its choice.
    void BatchUpdate();
    // Sets Field to ValueText in every selected row, posting each and calling
    // BatchProc after it; the current row is kept.
    void UpdateSelected(TField *field, const QString &valueText);
    std::function<void()> BatchProc;
    // The selected rows, in data set order.
    QList<int> SelectedRows() const;

    // Exports (right 10004): the export dialog; an .xlsx workbook of the
    // visible columns with the footer's sums; an HTML page. The two direct
    // exports ask for the file when FileName is empty and offer to open it.
    void Export();
    // The export dialog over a data set; the program installs it at start-up
    // (the report screens sit above the grid). Without one, "导出" says the
    // function is not available.
    using TExportDialog = std::function<void(QWidget *parent, TMemDataSet *dataSet)>;
    static void SetExportDialog(TExportDialog dialog);
    void ExportToExcel(const QString &fileName = QString());
    void ExportToHtml(const QString &fileName = QString());

    TzqPopupMenu *PopupMenuZq() const { return menu_; }
    QAction *ActionExport;
    QAction *ActionExport2Excel;
    QAction *ActionExport2Html;
    QAction *ActionColVisible;
    QAction *ActionTableStyleSave;
    QAction *ActionSort;

    // The field of a clicked cell, before the grid's own click handling.
    std::function<void(TField *)> OnFieldClick;
    // After a cell's standard drawing: may change the painter and the option
    // (colours, font); the cell is then drawn again with that option.
    std::function<void(QPainter *, const QRect &, int, QStyleOptionViewItem &, TField *)> OnFieldDraw;

    // Sort and filter need a data set that is open; false after the message.
    bool CheckDataSet() const;

signals:
    // The ellipsis button of an edited cell was pressed.
    void EllipsisClicked(TField *field);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // A cell editor whose text is refused stays open, its text kept.
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    // True when the editor stays open instead of closing (its text was
    // refused, or a message about it is showing).
    bool KeepEditorOpen(QWidget *editor);
    // Colours of a cell before drawing (the bill grid's read-only cells).
    virtual void InitCellStyle(QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Called by the delegate when Enter was pressed in a cell editor.
    virtual void EditorEnterPressed() {}

private:
    friend class TzqGridDelegate;
    friend class TzqGridHeader;
    friend class TGridFooter;
    void applyColumns();
    QList<QPair<QString, int>>::const_iterator findMarker(const QString &fieldName) const;
    void syncCurrentFromDataSet(int row);
    void recomputeFooter();
    void fitFooterColumns();
    // Columns without a saved layout: from the caption and a sample of rows.
    void fitColumnsToContent();
    // Number columns widen to show every figure whole (rows First..Last).
    void fitNumberColumns(int first, int last, int sampleSize);
    // The width a cell needs to show Text without eliding it.
    int cellWidthFor(const QString &text) const;
    void keepLastRowAboveFooter();
    QList<TExportColumn> visibleExportColumns() const;

    TMemDataSet *dataSet_ = nullptr;
    TDataSetModel *model_ = nullptr;
    int layoutId_ = 0;
    QList<TGridColumn> columns_;
    QHash<QString, TSignRule> signRules_; // lower-case field name -> rule
    bool checkingEditor_ = false; // a message about a cell's text is showing
    QWidget *refusedEditor_ = nullptr;
    QList<QPair<QString, int>> markers_; // field, marker, in marking order
    TzqPopupMenu *menu_;
    TGridFooter *footer_;
    bool footerVisible_ = false;
    QStringList footerTexts_;
    bool applying_ = false;
    bool syncing_ = false;
    bool geometryBusy_ = false;
    bool autoSize_ = false; // default columns still to be sized from rows
    // Across a reload of the rows: the current column and the horizontal
    // scroll position, so the user's place in a wide grid stays.
    QString resetField_;
    int resetScroll_ = -1;
};
