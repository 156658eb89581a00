/*
 * Implements the data grid as a table view over a model built on a memory data set. The grid keeps
 * its own column list (field name, visibility, width and flags), and that list decides the
 * columns' order and layout. The header, delegate and footer helpers read the list back through
 * the grid, and applyColumns sets the model's column-to-field map and the header's widths from it.
 * Current rows are mirrored between view and data set, guarded by syncing_, and the grid's own
 * width changes run under applying_ so that only the user's drags are stored. Sorting by title,
 * layouts, sums, edit checks and exports all work through the same column list.
 */
#include "screens/ui/zqDBGrid.h"

#include "session/CommonSettings.h"
#include "session/Operator.h"
#include "data/DataSetModel.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "screens/GridLayout.h"
#include "screens/ui/BatchUpdateFrm.h"
#include "screens/ui/FltrDlgFrm.h"
#include "screens/ui/Mall.h"
#include "screens/ui/SortFrm.h"
#include "screens/ui/xVisibleFrm.h"
#include "screens/ui/zqPopupMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
// One export callback is shared by every grid and held in a function-local static. SetExportDialog
// replaces it and Export calls it; while it is empty, Export shows the not-available message
// instead.
TzqDBGrid::TExportDialog &exportDialog()
{
    static TzqDBGrid::TExportDialog dialog;
    return dialog;
}
} // namespace

// ---- helpers: header with sort markers, cell delegate, footer row ----

class TzqGridHeader : public QHeaderView {
public:
    // Header that draws each section's sort marker, taken from the grid by logical index, after
    // the normal section painting.
    explicit TzqGridHeader(TzqDBGrid *grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // The base painting runs between save and restore, so its pen and clip do not carry over
        // to the triangle drawn after it.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        const int marker = grid_->ColumnSortMarker(logicalIndex);
        if (marker == TzqDBGrid::NoMarker)
            return;
        // A small triangle at the right: pointing down for ascending, up for descending.
        const int cx = rect.right() - 8, cy = rect.center().y();
        // Example: a section whose rect ends at x 200 with centre y 10 gives cx 192, and a down
        // marker fills (188, 8), (196, 8), (192, 13).
        QPainterPath path;
        if (marker == TzqDBGrid::MarkerDown) {
            path.moveTo(cx - 4, cy - 2);
            path.lineTo(cx + 4, cy - 2);
            path.lineTo(cx, cy + 3);
        } else {
            path.moveTo(cx - 4, cy + 3);
            path.lineTo(cx + 4, cy + 3);
            path.lineTo(cx, cy - 2);
        }
        path.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The triangle takes the header's text colour, so it follows the palette.
        painter->fillPath(path, palette().color(QPalette::WindowText));
        painter->restore();
    }

private:
    TzqDBGrid *grid_;
};

// Delegate that lets the grid restyle each cell, types numbers as plain text, tags each editor
// with its cell and shows tooltips for clipped text.
class TzqGridDelegate : public QStyledItemDelegate {
public:
    explicit TzqGridDelegate(TzqDBGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        // The grid's InitCellStyle runs after the model's own style data has been read, so its
        // colours win for that cell.
        initStyleOption(&opt, index);
        grid_->InitCellStyle(opt, index);
        QStyle *style = opt.widget ? opt.widget->style() : grid_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        if (grid_->OnFieldDraw) {
            grid_->OnFieldDraw(painter, opt.rect, index.column(), opt, grid_->ColumnField(index.column()));
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        }
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Number fields are typed as text and read by the grid, so that
        // nothing typed is dropped or changed without a word.
        const TField *numeric = numberField(index);
        // Numeric fields get a plain line edit instead of the default editor, so that setModelData
        // can parse the text itself with ReadTypedNumber.
        QWidget *editor = numeric ? new QLineEdit(parent) : QStyledItemDelegate::createEditor(parent, option, index);
        if (numeric) {
            static_cast<QLineEdit *>(editor)->setFrame(false);
            static_cast<QLineEdit *>(editor)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        // The persistent index lets commitData and KeepEditorOpen find the editor's cell even
        // after rows moved or the current cell changed.
        editor->setProperty(kEditorIndex, QVariant::fromValue(QPersistentModelIndex(index)));
        auto *line = qobject_cast<QLineEdit *>(editor);
        // Only line edits in columns flagged by SetColumnEllipsis get the trailing dots button.
        // Its click emits EllipsisClicked with the column's field as it was found when the editor
        // was created.
        if (line && index.column() < grid_->ColumnCount() && grid_->Column(index.column()).Ellipsis) {
            QPixmap dots(16, 16);
            dots.fill(Qt::transparent);
            QPainter p(&dots);
            p.setBrush(Qt::black);
            // Three dots of radius 1.2, at x 3.5, 8 and 12.5 on y 12, near the bottom of the 16 x
            // 16 icon.
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QPointF(3.5 + i * 4.5, 12), 1.2, 1.2);
            p.end();
            QAction *button = line->addAction(QIcon(dots), QLineEdit::TrailingPosition);
            TField *field = grid_->ColumnField(index.column());
            connect(button, &QAction::triggered, grid_, [g = grid_, field] { emit g->EllipsisClicked(field); });
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        const TField *numeric = numberField(index);
        if (!line || !numeric) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const QVariant value = index.data(Qt::EditRole);
        // A null value opens an empty editor. Integers are written whole and other numbers with up
        // to 15 significant digits, so 11.5 opens as "11.5" and not in the column's display
        // format.
        line->setText(value.isNull() ? QString()
                      : numeric->DataType == TFieldType::Integer ? QString::number(value.toLongLong())
                                                                  : QString::number(value.toDouble(), 'g', 15));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        const TField *numeric = numberField(index);
        if (!line || !numeric) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const bool integer = numeric->DataType == TFieldType::Integer;
        // A result without a value stores null; an integer field stores an int and any other
        // numeric field stores the double.
        const TTypedNumber n = ReadTypedNumber(line->text(), integer ? TNumberKind::Integer : TNumberKind::Decimal);
        if (!n.Ok)
            return; // the grid refused it before
        model->setData(index, !n.Value ? QVariant() : integer ? QVariant(int(*n.Value)) : QVariant(*n.Value));
    }

    static constexpr const char *kEditorIndex = "zqEditorIndex";

protected:
    // Enter is passed to the base filter first and then reported to the grid, which can flag it
    // for the next closeEditor.
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const bool handled = QStyledItemDelegate::eventFilter(editor, event);
                grid_->EditorEnterPressed();
                return handled;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

public:
    // A text cut short in its cell shows whole on hover.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Uses cellWidthFor, the same measure the column sizing uses, so only text wider than its
        // cell shows a tooltip; other help events go to the base class.
        if (event && event->type() == QEvent::ToolTip && index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty() && grid_->cellWidthFor(text) > option.rect.width()) {
                QToolTip::showText(event->globalPos(), text, view, option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    // Returns null for columns without a field and for non-numeric fields, so those keep the
    // default editor.
    const TField *numberField(const QModelIndex &index) const
    {
        const TField *field = grid_->ColumnField(index.column());
        return field && field->IsNumeric() ? field : nullptr;
    }

    TzqDBGrid *grid_;
};

// Footer row painted from the grid's footer texts. Section positions come from the header, so the
// footer cells line up with the columns and follow horizontal scrolling.
class TGridFooter : public QWidget {
public:
    explicit TGridFooter(TzqDBGrid *grid) : QWidget(grid), grid_(grid)
    {
        setObjectName(QStringLiteral("GridFooter"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        // The footer's background takes the grid's window colour.
        pal.setColor(QPalette::Window, grid->palette().color(QPalette::Window));
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QHeaderView *header = grid_->horizontalHeader();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        // Hidden sections are skipped. Each shown section gets its right-aligned text and a
        // vertical line at its right edge, and the pen goes back to the text colour after each
        // line.
        for (int c = 0; c < grid_->ColumnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            // Cell is used only for the separator line; the text goes into FooterTextRect, which
            // is inset from it.
            const QRect cell(header->sectionViewportPosition(c), 1, header->sectionSize(c), height() - 1);
            const QString text = grid_->FooterText(c);
            if (!text.isEmpty()) {
                p.setFont(grid_->FooterFont(c));
                p.drawText(grid_->FooterTextRect(c), Qt::AlignVCenter | Qt::AlignRight, text);
            }
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.right(), 0, cell.right(), height());
            p.setPen(palette().color(QPalette::WindowText));
        }
    }

private:
    TzqDBGrid *grid_;
};

// ---- the grid ----

TzqDBGrid::TzqDBGrid(QWidget *parent, int layoutId)
    : QTableView(parent), layoutId_(layoutId), menu_(new TzqPopupMenu(this)), footer_(new TGridFooter(this))
{
    // The grid's own header and delegate are installed first, so the settings below act on them.
    setHorizontalHeader(new TzqGridHeader(this));
    setItemDelegate(new TzqGridDelegate(this));
    setFrameShape(QFrame::StyledPanel);
    horizontalHeader()->setFixedHeight(20);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(16);
    // Rows are one font line plus 2 pixels high, at least 16, and fixed so the user cannot resize
    // them.
    verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 2));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing is off by default; the bill grid switches edit triggers per cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    footer_->hide();

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { TitleClick(column); });
    // Only widths the user drags are stored: the grid's own setColumnWidth calls run with
    // applying_ set, and hidden or zero-width sections are ignored. A stored drag also ends
    // automatic sizing.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!applying_ && column < columns_.size() && !isColumnHidden(column) && size > 0) {
            columns_[column].Width = size;
            autoSize_ = false; // the user's width from now on
        }
        footer_->update();
    });

    // A header drag is undone on the header, with signals blocked so this lambda does not run
    // again, and replayed on the column list. The header's visual order therefore stays the
    // model's order, and MoveColumn reorders the model's fields instead.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (applying_)
            return;
        // The grid's column list holds the order; the header stays in model order.
        applying_ = true;
        {
            const QSignalBlocker block(horizontalHeader());
            horizontalHeader()->moveSection(to, from);
        }
        applying_ = false;
        MoveColumn(from, to);
    });

    // Makes an action owned by the grid that calls a member function taking no arguments.
    const auto action = [this](const char *caption, void (TzqDBGrid::*slot)()) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    ActionExport = action("导出", &TzqDBGrid::Export);
    // The two file exports take a file name, so they are bound through lambdas that call them with
    // the default empty name, which opens a save dialog.
    ActionExport2Excel = new QAction(QStringLiteral("导出到Excel文档"), this);
    connect(ActionExport2Excel, &QAction::triggered, this, [this] { ExportToExcel(); });
    ActionExport2Html = new QAction(QStringLiteral("导出到Html网页文件"), this);
    connect(ActionExport2Html, &QAction::triggered, this, [this] { ExportToHtml(); });
    ActionColVisible = action("列选择", &TzqDBGrid::ColVisible);
    ActionTableStyleSave = action("保存表格样式", &TzqDBGrid::SaveLayout);
    ActionSort = action("排序", &TzqDBGrid::SortDialog);
    // Context menu order: sort; then column choice and layout save; then the three exports, with
    // separators between the groups.
    menu_->InsertAction(ActionSort);
    menu_->InsertSeparator();
    menu_->InsertAction(ActionColVisible);
    menu_->InsertAction(ActionTableStyleSave);
    menu_->InsertSeparator();
    menu_->InsertAction(ActionExport);
    menu_->InsertAction(ActionExport2Excel);
    menu_->InsertAction(ActionExport2Html);
}

TzqDBGrid::~TzqDBGrid() = default;

namespace {

// One number format per kind of column: a number field without a format of
// its own shows as the other prices, quantities or amounts do ("11.50"
// beside "11.50", never "11.5").
void giveNumberFormats(TMemDataSet &dataSet)
{
    // Only Float and Currency fields without a format are touched, by the first matching word in
    // their name, in any case. "UnitPrice" gets PriceFormat, "BuyQty" gets QtyFormat and "FundIn"
    // gets MoneyFormat; a name with none of the three keeps an empty format.
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField *f = dataSet.Fields(i);
        if (!f->DisplayFormat.isEmpty() || (f->DataType != TFieldType::Float && f->DataType != TFieldType::Currency))
            continue;
        const QString name = f->FieldName;
        if (name.contains(QStringLiteral("Price"), Qt::CaseInsensitive))
            f->DisplayFormat = PriceFormat;
        else if (name.contains(QStringLiteral("Qty"), Qt::CaseInsensitive))
            f->DisplayFormat = QtyFormat;
        else if (name.contains(QStringLiteral("Fund"), Qt::CaseInsensitive))
            f->DisplayFormat = MoneyFormat;
    }
}

} // namespace

// Setting the same data set again does nothing. Sort markers belong to the old set and are
// cleared. The new model is built and set on the view before the old one is deleted, so the view
// does not keep a pointer to the freed model.
void TzqDBGrid::SetDataSet(TMemDataSet *dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet)
        giveNumberFormats(*dataSet);
    QAbstractItemModel *old = model_;
    dataSet_ = dataSet;
    model_ = nullptr;
    markers_.clear();
    if (dataSet_) {
        model_ = new TDataSetModel(dataSet_, this);
        setModel(model_);
        // Before a reset, the current column's field name and the horizontal scroll position are
        // kept, to be restored once the new rows are in.
        connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            const QModelIndex cur = currentIndex();
            resetField_ = cur.isValid() && cur.column() < columns_.size() ? columns_[cur.column()].FieldName : QString();
            resetScroll_ = horizontalScrollBar()->value();
        });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] {
            // Fields rebuilt under other names drop the grid's columns.
            const QList<int> shown = model_->ColumnFields();
            // The columns count as the same when the counts match and, position by position, the
            // field names match ignoring case; otherwise the columns go back to the defaults.
            bool same = shown.size() == columns_.size();
            for (int i = 0; same && i < shown.size(); ++i)
                same = dataSet_->Fields(shown[i])->FieldName.compare(columns_[i].FieldName, Qt::CaseInsensitive) == 0;
            if (!same)
                DefaultColumns();
            else
                applyColumns();
            fitColumnsToContent();
            // After a reset, number columns widen for a sample of up to 100 rows, the footer sums
            // are redone, and the data set's current row becomes current again in the column kept
            // before the reset.
            fitNumberColumns(0, model_->rowCount() - 1, 100);
            recomputeFooter();
            syncCurrentFromDataSet(dataSet_->RecNo());
            // A value of -1 means no scroll position was kept.
            if (resetScroll_ >= 0) {
                updateGeometries(); // the scroll range of the new rows first
                horizontalScrollBar()->setValue(resetScroll_);
            }
            resetField_.clear();
            resetScroll_ = -1;
        });
        // Changed or inserted rows widen number columns from a smaller sample of 50 rows and redo
        // the sums.
        connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            fitNumberColumns(from.row(), to.row(), 50);
            recomputeFooter();
        });
        connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            fitNumberColumns(first, last, 50);
            recomputeFooter();
        });
        // Row changes flow both ways: the data set's CurrentChanged moves the grid, and a new
        // current grid cell sets the data set's RecNo. syncing_ stops each direction from echoing
        // the other.
        connect(dataSet_, &TMemDataSet::CurrentChanged, this, [this](int row) { syncCurrentFromDataSet(row); });
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
            if (syncing_ || !current.isValid() || !dataSet_ || !dataSet_->Active())
                return;
            if (current.row() != dataSet_->RecNo()) {
                syncing_ = true;
                // The flag is cleared by the destructor, so it is reset even when SetRecNo throws.
                struct Reset { bool &flag; ~Reset() { flag = false; } } reset{syncing_};
                dataSet_->SetRecNo(current.row());
            }
        });
        if (layoutId_ > 0)
            LoadLayout(layoutId_);
        else
            DefaultColumns();
        // The row the caller positioned on stays current; without a current
        // index the view would make the first row current on focus.
        if (dataSet_->Active())
            syncCurrentFromDataSet(dataSet_->RecNo());
    } else {
        // Without a data set, the view gets no model and the column list is emptied.
        setModel(nullptr);
        columns_.clear();
    }
    delete old;
}

// Ignored while syncing and for rows outside the model; when the row is already current, its
// column stays.
void TzqDBGrid::syncCurrentFromDataSet(int row)
{
    if (syncing_ || !model_ || row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.row() == row)
        return;
    // Column choice: the current column, else the column of the field kept before a reset (0 when
    // none matches), then the next visible column to its right. If no visible column lies from
    // there on, nothing is made current. Example: resetField_ names column 2, columns 2 and 3 are
    // hidden and column 4 is shown, so the row becomes current in column 4.
    int column = cur.isValid() ? cur.column() : std::max(0, FindColumn(resetField_));
    while (column < columns_.size() && isColumnHidden(column))
        ++column;
    if (column >= columns_.size())
        return;
    syncing_ = true;
    // In row selection the whole row is selected; otherwise only the current cell changes.
    selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::ClearAndSelect
                                          | (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                               : QItemSelectionModel::NoUpdate));
    syncing_ = false;
}

void TzqDBGrid::SetLayoutId(int id)
{
    // The id is kept even without a data set, so that SetDataSet can load the layout later.
    layoutId_ = id;
    if (dataSet_)
        LoadLayout(id);
}

void TzqDBGrid::DefaultColumns()
{
    // Rebuilds the columns from TGridLayout's defaults and turns automatic sizing on, so the first
    // rows seen decide the text widths once.
    columns_.clear();
    if (dataSet_)
        for (const TLayoutColumn &c : TGridLayout::DefaultColumns(*dataSet_))
            columns_.append({c.FieldName, c.Visible, c.Width});
    applyColumns();
    autoSize_ = true;
    fitColumnsToContent();
    if (model_)
        fitNumberColumns(0, model_->rowCount() - 1, 100);
}

void TzqDBGrid::LoadLayout(int layoutId)
{
    QString text;
    if (layoutId > 0 && dataSet_) {
        // A read that throws counts as no saved layout and falls back to the defaults, the same as
        // an empty text.
        try {
            text = TGridLayout::Read(layoutId);
        } catch (const std::exception &) {
            // a layout that cannot be read never keeps a screen from opening
        }
    }
    if (text.isEmpty()) {
        DefaultColumns();
        return;
    }
    // The saved widths as saved: nothing is sized from the rows.
    columns_.clear();
    // The default columns are the starting point. Apply changes that list from the saved text, and
    // its resulting order then decides the order of columns_; each entry keeps its other flags
    // from the defaults.
    for (const TLayoutColumn &c : TGridLayout::DefaultColumns(*dataSet_))
        columns_.append({c.FieldName, c.Visible, c.Width});
    autoSize_ = false;
    QList<TLayoutColumn> layout;
    for (const TGridColumn &c : std::as_const(columns_))
        layout.append({c.FieldName, c.Visible, c.Width});
    TGridLayout::Apply(layout, text); // a damaged text leaves the columns as far as it got
    QList<TGridColumn> ordered;
    for (const TLayoutColumn &l : std::as_const(layout)) {
        TGridColumn c = columns_[FindColumn(l.FieldName)];
        c.Visible = l.Visible;
        c.Width = l.Width;
        ordered.append(c);
    }
    columns_ = ordered;
    applyColumns();
    // Number columns may still widen past a saved width when their values need it; nothing is
    // narrowed here.
    fitNumberColumns(0, model_->rowCount() - 1, 100);
}

namespace {

// At most Size rows of First..Last, spread evenly, both ends included.
QList<int> sampleRows(int first, int last, int size)
{
    QList<int> rows;
    // Example: first 0, last 999, size 200 gives count 1000 and row i = 999 * i / 199, so the rows
    // are 0, 5, 10, ... 999. A count at or under Size returns every row; an empty range or a size
    // under 1 returns nothing.
    const int count = last - first + 1;
    if (count <= 0 || size <= 0)
        return rows;
    if (count <= size) {
        for (int r = first; r <= last; ++r)
            rows << r;
        return rows;
    }
    // The product is taken in 64 bits, so large row counts do not overflow before the division.
    for (int i = 0; i < size; ++i)
        rows << first + int(qint64(count - 1) * i / (size - 1));
    return rows;
}

// The widest a text column grows by itself; the user can drag it wider.
constexpr int kWidestTextColumn = 320;
// Rows measured when sizing the default columns.
constexpr int kSizingSample = 200;

} // namespace

// Width a text needs in a cell: its advance, plus twice the style's focus margin plus one, plus 2.
// Example: a margin of 1 and a 60-pixel text give 60 + 4 + 2 = 66.
int TzqDBGrid::cellWidthFor(const QString &text) const
{
    // The cell's text margins on both sides and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

void TzqDBGrid::fitColumnsToContent()
{
    // Runs only while automatic sizing is on, that is after DefaultColumns and until rows have
    // been measured.
    if (!autoSize_ || !model_ || !dataSet_)
        return;
    // An inactive set counts as no rows: only captions are measured, and automatic sizing stays on
    // for the first rows.
    const int rowCount = dataSet_->Active() ? model_->rowCount() : 0;
    const QList<int> rows = sampleRows(0, rowCount - 1, kSizingSample);
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    // Header room added to the caption's width: twice the header margin plus one, plus 8 pixels.
    const int headerMargin = 2 * (style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 1) + 8;
    for (int c = 0; c < columns_.size(); ++c) {
        const TField *f = ColumnField(c);
        if (!f)
            continue;
        int needed = header.horizontalAdvance(f->Caption()) + headerMargin;
        for (int r : rows)
            needed = std::max(needed, cellWidthFor(model_->data(model_->index(r, c)).toString()));
        // Text columns stop at 320 pixels on their own; number columns take their widest sampled
        // value.
        if (!f->IsNumeric())
            needed = std::min(needed, kWidestTextColumn);
        // A document number column shows a whole number ("OD2612-00001")
        // even before any row came (lines added later).
        if (f->DataType == TFieldType::String && f->FieldName.size() > 4
            && f->FieldName.endsWith(QStringLiteral("Code"), Qt::CaseInsensitive)
            && f->FieldName.compare(QStringLiteral("CataCode"), Qt::CaseInsensitive) != 0)
            needed = std::max(needed, cellWidthFor(QStringLiteral("OD2612000001")));
        // The width is at least the field's DisplayWidth, or the header's default section size
        // when the field gives none.
        const int base = f->DisplayWidth > 0 ? f->DisplayWidth : horizontalHeader()->defaultSectionSize();
        columns_[c].Width = std::max(base, needed);
    }
    applyColumns();
    if (rowCount > 0)
        autoSize_ = false; // once: later rows, searches and filters keep these widths
}

// Widens shown number columns to their widest value within a sample of rows First..Last; a column
// already wide enough keeps its width. The column list takes the new width too, so a saved layout
// keeps it, while applying_ stops sectionResized from ending automatic sizing.
void TzqDBGrid::fitNumberColumns(int first, int last, int sampleSize)
{
    if (!model_ || !dataSet_ || !dataSet_->Active())
        return;
    // Last is cut to the last row and First is raised to 0; an empty range changes nothing.
    last = std::min(last, model_->rowCount() - 1);
    const QList<int> rows = sampleRows(std::max(0, first), last, sampleSize);
    if (rows.isEmpty())
        return;
    for (int c = 0; c < columns_.size(); ++c) {
        const TField *f = ColumnField(c);
        if (!f || !f->IsNumeric() || isColumnHidden(c))
            continue;
        int needed = 0;
        for (int r : rows)
            needed = std::max(needed, cellWidthFor(model_->data(model_->index(r, c)).toString()));
        if (columnWidth(c) < needed) {
            columns_[c].Width = needed;
            applying_ = true;
            setColumnWidth(c, needed);
            applying_ = false;
        }
    }
}

// Layout text of the columns in grid order, with visibility and width.
QString TzqDBGrid::LayoutText() const
{
    QList<TLayoutColumn> layout;
    for (const TGridColumn &c : columns_)
        layout.append({c.FieldName, c.Visible, c.Width});
    return TGridLayout::LayoutText(layout);
}

void TzqDBGrid::SaveLayout()
{
    // The rights check runs before anything is written. The layout is stored under the grid's
    // layout id, or under Tag when the grid has none.
    CheckRight(10006);
    TGridLayout::Write(layoutId_ > 0 ? layoutId_ : Tag, LayoutText());
    ShowMsg(QStringLiteral("列样式保存成功."));
}

// Maps each column to its field's index in the data set and hands that list to the model, then
// sets each width and hidden state; applying_ marks these as the grid's own changes.
void TzqDBGrid::applyColumns()
{
    if (!model_)
        return;
    QList<int> fields;
    for (const TGridColumn &c : std::as_const(columns_)) {
        const TField *f = dataSet_->FindField(c.FieldName);
        // If any name is missing from the data set, the whole list is dropped for the defaults,
        // all shown, and the mapping is rebuilt once from them.
        if (!f) {
            // The fields were rebuilt while controls were off: start over.
            columns_.clear();
            for (const TLayoutColumn &d : TGridLayout::DefaultColumns(*dataSet_))
                columns_.append({d.FieldName, true, d.Width});
            applyColumns();
            return;
        }
        fields << f->Index();
    }
    applying_ = true;
    // The model's mapping is set only when it differs.
    if (fields != model_->ColumnFields())
        model_->SetColumnFields(fields);
    for (int i = 0; i < columns_.size(); ++i) {
        // A width of 0 or less falls back to the default section size.
        setColumnWidth(i, columns_[i].Width > 0 ? columns_[i].Width : horizontalHeader()->defaultSectionSize());
        setColumnHidden(i, !columns_[i].Visible);
    }
    applying_ = false;
    footer_->update();
}

// Looks the field up by name on each call; returns null without a data set or for an index outside
// the columns.
TField *TzqDBGrid::ColumnField(int index) const
{
    if (!dataSet_ || index < 0 || index >= columns_.size())
        return nullptr;
    return dataSet_->FindField(columns_[index].FieldName);
}

void TzqDBGrid::SetColumnVisible(int index, bool visible)
{
    if (index < 0 || index >= columns_.size())
        return;
    columns_[index].Visible = visible;
    applyColumns();
}

void TzqDBGrid::MoveColumn(int from, int to)
{
    // Out-of-range indexes and a move to the same place do nothing.
    if (from < 0 || from >= columns_.size() || to < 0 || to >= columns_.size() || from == to)
        return;
    columns_.move(from, to);
    applyColumns();
}

// Case-insensitive; returns the first match, or -1 when no column has the name.
int TzqDBGrid::FindColumn(const QString &fieldName) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TzqDBGrid::FindColumn(const TField *field) const { return field ? FindColumn(field->FieldName) : -1; }

// The viewport repaints even when the field has no column, so read-only colours change at once.
void TzqDBGrid::SetColumnReadOnly(const TField *field, bool readOnly)
{
    const int c = FindColumn(field);
    if (c >= 0)
        columns_[c].ReadOnly = readOnly;
    viewport()->update();
}

void TzqDBGrid::SetColumnEllipsis(const TField *field)
{
    const int c = FindColumn(field);
    if (c >= 0)
        columns_[c].Ellipsis = true;
}

// A sum column shows the footer and recomputes the sums at once; a field without a column changes
// nothing.
void TzqDBGrid::SetColumnSum(const TField *field)
{
    const int c = FindColumn(field);
    if (c < 0)
        return;
    columns_[c].Sum = true;
    SetFooterVisible(true);
    recomputeFooter();
}

// A column with no field counts as read-only; otherwise either the field's flag or the column's
// own flag makes it read-only.
bool TzqDBGrid::CellReadOnly(int column) const
{
    const TField *f = ColumnField(column);
    return !f || f->ReadOnly || columns_[column].ReadOnly;
}

// Empty for columns past the computed texts.
QString TzqDBGrid::FooterText(int column) const { return footerTexts_.value(column); }

void TzqDBGrid::SetFooterVisible(bool on)
{
    if (footerVisible_ == on)
        return;
    footerVisible_ = on;
    footer_->setVisible(on);
    // updateGeometries takes or gives back the footer's room at the bottom of the viewport.
    updateGeometries();
}

// Example: a section at viewport x 100, 80 wide, in a footer 20 high, gives the rect at (102, 1)
// of 75 x 19.
QRect TzqDBGrid::FooterTextRect(int column) const
{
    const QHeaderView *header = horizontalHeader();
    return QRect(header->sectionViewportPosition(column), 1, header->sectionSize(column), footer_->height() - 1)
        .adjusted(2, 0, -3, 0);
}

QFont TzqDBGrid::FooterFont(int) const
{
    // The figures in the grid's own font, as the rows above them: a column
    // too narrow for its whole figure is widened instead (fitFooterColumns).
    return font();
}

// Widens shown columns whose sum text plus 6 pixels is wider than the column. Only the header
// width changes; the column list keeps its own width.
void TzqDBGrid::fitFooterColumns()
{
    const QFontMetrics metrics(font());
    for (int c = 0; c < footerTexts_.size() && c < columns_.size(); ++c) {
        if (footerTexts_[c].isEmpty() || isColumnHidden(c))
            continue;
        const int needed = metrics.horizontalAdvance(footerTexts_[c]) + 6;
        if (columnWidth(c) < needed) {
            applying_ = true; // the stored layout keeps the user's width
            setColumnWidth(c, needed);
            applying_ = false;
        }
    }
}

// Each sum column adds its field over all rows; other columns get empty text, and an inactive set
// gives no texts at all. Example: values 2, 3, 5 with row 1 in edit at a pending 4 give 2 + 4 + 5
// = 11. While inserting, the new row's current value is added on top.
void TzqDBGrid::recomputeFooter()
{
    QStringList texts;
    if (dataSet_ && dataSet_->Active()) {
        const bool editing = dataSet_->GetState() == TMemDataSet::State::Edit;
        const bool inserting = dataSet_->GetState() == TMemDataSet::State::Insert;
        for (int c = 0; c < columns_.size(); ++c) {
            if (!columns_[c].Sum) {
                texts << QString();
                continue;
            }
            const TField *f = ColumnField(c);
            const int fi = f->Index(), cur = dataSet_->RecNo(), n = dataSet_->RecordCount();
            double sum = 0.0;
            // The row being edited counts with its pending values.
            for (int r = 0; r < n; ++r)
                sum += VariantToDouble(editing && r == cur ? dataSet_->CurrentValue(fi) : dataSet_->ValueAt(r, fi));
            if (inserting)
                sum += VariantToDouble(dataSet_->CurrentValue(fi));
            // Integer fields are rounded to the nearest whole number (10.6 gives 11) before the
            // field formats the sum.
            texts << f->FormatValue(f->DataType == TFieldType::Integer ? QVariant(qlonglong(std::llround(sum))) : QVariant(sum));
        }
    }
    footerTexts_ = texts;
    // Texts first, then widths, then paint, so the footer draws the new sums in the widened
    // columns.
    fitFooterColumns();
    footer_->update();
}

void TzqDBGrid::updateGeometries()
{
    // geometryBusy_ stops the calls below (viewport margins, scroll bar policy) from re-entering
    // this function.
    if (geometryBusy_)
        return;
    geometryBusy_ = true;
    QTableView::updateGeometries();
    // Without a footer, the table manages the vertical bar itself again.
    if (footerVisible_) {
        // The footer row takes the bottom of the viewport area.
        const int h = horizontalHeader()->height();
        // The footer is as high as the header, and the viewport's bottom margin reserves that
        // height.
        const QMargins m = viewportMargins();
        setViewportMargins(m.left(), m.top(), m.right(), h);
        const QRect vp = viewport()->geometry();
        footer_->raise();
        // The table measured the rows' room without the footer: the scroll
        // range again for the room that is left.
        QHeaderView *rows = verticalHeader();
        QScrollBar *bar = verticalScrollBar();
        if (verticalScrollMode() == ScrollPerItem) {
            // Per-item range: the number of rows that fit whole in the viewport, counted from the
            // last row. Example: 50 rows of 18 pixels in a 100-pixel viewport: 5 fit (90), the
            // sixth would make 108, so the range is 0..45 with a page step of 5.
            int fitting = 0;
            for (int height = 0, r = rows->count() - 1; r >= 0; --r) {
                const int logical = rows->logicalIndex(r);
                if (rows->isSectionHidden(logical))
                    continue;
                height += rows->sectionSize(logical);
                if (height > vp.height())
                    break;
                ++fitting;
            }
            bar->setRange(0, rows->count() - fitting);
            bar->setPageStep(std::max(1, fitting));
            keepLastRowAboveFooter();
        } else {
            // Per-pixel range: the rows' full height less the viewport's height.
            bar->setRange(0, std::max(0, rows->length() - vp.height()));
            bar->setPageStep(vp.height());
        }
        // The table alone would show the bar by its own measure (the room
        // without the footer) and this by the room above it: rows that fit
        // the one but not the other made the bar show and hide for good.
        // While the footer shows, the bar shows exactly when this range needs it.
        const Qt::ScrollBarPolicy policy = bar->maximum() > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (verticalScrollBarPolicy() != policy)
            setVerticalScrollBarPolicy(policy);
        const QRect shown = viewport()->geometry(); // narrower once the bar shows
        // Placed just below the viewport and as wide as it, so it stops at the scroll bar.
        footer_->setGeometry(shown.left(), shown.bottom() + 1, shown.width(), h);
        viewport()->update();
    } else if (verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    geometryBusy_ = false;
}

void TzqDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Vertical moves recheck the last row against the footer; horizontal moves repaint the footer,
    // whose cells follow the header offsets.
    if (dy)
        keepLastRowAboveFooter();
    if (dx)
        footer_->update();
}

void TzqDBGrid::keepLastRowAboveFooter()
{
    // At the end of the range the table puts the last row at the bottom of
    // its (hidden) row header, which is as high as the rows' room without
    // the footer: the last row would end under the footer.
    const QScrollBar *bar = verticalScrollBar();
    // Acts only in per-item mode, with the footer shown, at the bottom of a non-empty range.
    if (!footerVisible_ || verticalScrollMode() != ScrollPerItem || bar->maximum() <= 0 || bar->value() != bar->maximum())
        return;
    QHeaderView *rows = verticalHeader();
    // Example: rows 900 pixels high in total and a 100-pixel viewport give offset 800, so the last
    // row ends at the viewport's bottom edge, just above the footer.
    const int offset = std::max(0, rows->length() - viewport()->height());
    if (rows->offset() != offset) {
        rows->setOffset(offset);
        viewport()->update();
    }
}

// NoMarker for columns out of range or not in the sort list.
int TzqDBGrid::ColumnSortMarker(int column) const
{
    if (column < 0 || column >= columns_.size())
        return NoMarker;
    const auto it = findMarker(columns_[column].FieldName);
    return it == markers_.cend() ? NoMarker : it->second;
}

QList<QPair<QString, int>>::const_iterator TzqDBGrid::findMarker(const QString &fieldName) const
{
    // Markers are matched by field name, ignoring case, so they survive column moves.
    return std::find_if(markers_.cbegin(), markers_.cend(),
                        [&](const auto &m) { return m.first.compare(fieldName, Qt::CaseInsensitive) == 0; });
}

// Checks in order: a data set without a model, no data set, a closed data set. Each failure shows
// its message and returns false.
bool TzqDBGrid::CheckDataSet() const
{
    if (!model_ && dataSet_) {
        ShowMsg(QStringLiteral("系统错误: 没有为DBGrid指定DataSource对象,请与作者联系!"));
        return false;
    }
    if (!dataSet_) {
        ShowMsg(QStringLiteral("系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!"));
        return false;
    }
    if (!dataSet_->Active()) {
        ShowMsg(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

// Each title click cycles its field: not sorted, then ascending (down marker), then descending (up
// marker), then out of the list. The sort text lists fields in the order they were first clicked.
// Example: Name clicked once, then Qty twice, gives "Name, Qty DESC , ", chopped to "Name, Qty
// DESC ".
void TzqDBGrid::TitleClick(int column)
{
    if (column < 0 || column >= columns_.size() || !CheckDataSet())
        return;
    const QString name = columns_[column].FieldName;
    const auto it = findMarker(name);
    const int at = int(it - markers_.cbegin());
    if (it == markers_.cend())
        markers_.append({name, MarkerDown});
    else if (it->second == MarkerDown)
        markers_[at].second = MarkerUp;
    else
        markers_.removeAt(at);
    QString sort;
    for (const auto &[field, marker] : std::as_const(markers_))
        sort += field + (marker == MarkerUp ? QStringLiteral(" DESC , ") : QStringLiteral(", "));
    sort.chop(2);
    // The data set takes the sort, and the header repaints for the new markers.
    dataSet_->SetSort(sort);
    horizontalHeader()->viewport()->update();
}

void TzqDBGrid::ColVisible()
{
    // Each item carries its column index, so the dialog's result maps back even when captions
    // repeat; a column without a field shows its field name. Cancel leaves the columns as they
    // were.
    CheckRight(10008);
    RColItems items;
    for (int i = 0; i < columns_.size(); ++i) {
        const TField *f = ColumnField(i);
        items.append({i, f ? f->Caption() : columns_[i].FieldName, columns_[i].Visible});
    }
    TxVisibleFrm dlg(items, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (const RColItem &item : dlg.Items())
        if (item.Index >= 0 && item.Index < columns_.size())
            columns_[item.Index].Visible = item.Visible;
    applyColumns();
}

void TzqDBGrid::SortDialog()
{
    if (!CheckDataSet())
        return;
    TSortFrm dlg(dataSet_, this);
    if (dlg.exec() == QDialog::Accepted) {
        markers_.clear(); // the dialog's order replaces the title markers
        horizontalHeader()->viewport()->update();
    }
}

void TzqDBGrid::FilterDialog()
{
    if (!CheckDataSet())
        return;
    TFltrDlgFrm dlg(dataSet_, this);
    dlg.exec();
}

// Searches every string field for Text, joined with OR; an empty text removes the filter.
void TzqDBGrid::IncrementalSearch(const QString &text)
{
    if (!dataSet_ || !dataSet_->Active())
        return;
    // The expression starts empty, and each string field adds a Contains term to it.
    TFilterExpr::Ptr expr;
    if (!text.isEmpty())
        for (int i = 0; i < dataSet_->FieldCount(); ++i)
            if (dataSet_->Fields(i)->DataType == TFieldType::String)
                expr = TFilterExpr::Or(expr, TFilterExpr::Contains(i, text));
    // One rebuild of the rows either way.
    if (text.isEmpty()) {
        dataSet_->SetFiltered(false);
        dataSet_->SetFilterExpr(expr);
    } else {
        dataSet_->SetFilterExpr(expr);
        dataSet_->SetFiltered(true);
    }
}

// Row numbers from every selection range, sorted with repeats removed; in cell selection, several
// cells of one row give that row once.
QList<int> TzqDBGrid::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The batch dialog runs only with a data set and a BatchProc; the field and text chosen in it then
// go to every selected row.
void TzqDBGrid::BatchUpdate()
{
    if (!dataSet_) {
        ShowMsg(QStringLiteral("没有指定数据集DataSet, 操作被取消."));
        return;
    }
    if (!BatchProc) {
        ShowMsg(QStringLiteral("没有指定更新过程BatchProc, 操作被取消."));
        return;
    }
    TBatchUpdateFrm dlg(dataSet_, this);
    if (dlg.exec() == QDialog::Accepted)
        UpdateSelected(dlg.Field(), dlg.ValueText());
}

// Writes ValueText into Field for each selected row, calling BatchProc after each post. Controls
// stay off throughout. The Restore guard runs on exit, including on an exception: it cancels any
// open edit, returns to the row that was current and turns controls back on.
void TzqDBGrid::UpdateSelected(TField *field, const QString &valueText)
{
    if (!dataSet_ || !field || !dataSet_->Active())
        return;
    const QList<int> rows = SelectedRows();
    // Browse mode comes before the bookmark, so the home row is taken with no edit pending.
    dataSet_->CheckBrowseMode();
    const TMemDataSet::TBookmark home = dataSet_->Bookmark();
    dataSet_->DisableControls();
    struct Restore {
        TMemDataSet *ds;
        TMemDataSet::TBookmark home;
        ~Restore()
        {
            ds->Cancel(); // a value that failed to convert leaves no half edit
            if (home)
                ds->GotoBookmark(home);
            ds->EnableControls();
        }
    } restore{dataSet_, home};
    // Rows are addressed by bookmark: BatchProc may change the row order.
    QList<TMemDataSet::TBookmark> marks;
    for (int r : rows) {
        dataSet_->SetRecNo(r);
        marks << dataSet_->Bookmark();
    }
    for (TMemDataSet::TBookmark mark : std::as_const(marks)) {
        // A bookmark that no longer finds its row is skipped.
        if (!dataSet_->GotoBookmark(mark))
            continue;
        dataSet_->Edit();
        // Each row is edited, set and posted on its own before BatchProc runs for it.
        field->SetValue(valueText);
        dataSet_->Post();
        if (BatchProc)
            BatchProc();
    }
}

// Shown columns in grid order, with their field index, caption and sum flag; columns without a
// field are left out.
QList<TExportColumn> TzqDBGrid::visibleExportColumns() const
{
    QList<TExportColumn> list;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].Visible)
            if (const TField *f = ColumnField(i))
                list.append({f->Index(), f->Caption(), columns_[i].Sum});
    return list;
}

void TzqDBGrid::Export()
{
    // The rights check comes first; a missing or inactive data set then returns quietly.
    CheckRight(10004);
    if (!dataSet_ || !dataSet_->Active())
        return;
    if (!exportDialog()) {
        ShowNotAvailable();
        return;
    }
    // The shared callback gets this grid and its data set.
    exportDialog()(this, dataSet_);
}

void TzqDBGrid::SetExportDialog(TExportDialog dialog) { exportDialog() = std::move(dialog); }

void TzqDBGrid::ExportToExcel(const QString &fileName)
{
    CheckRight(10004);
    if (!dataSet_)
        return;
    // The workbook is written here, so no spreadsheet program is needed.
    QString target = fileName;
    // An empty file name asks for one in a save dialog that adds .xlsx when the name has no
    // suffix; cancelling ends the export.
    if (target.isEmpty()) {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Excel 电子表格(*.xlsx)"));
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        target = dialog.selectedFiles().constFirst();
    }
    try {
        // Only the visible columns are written. An exception's text is shown as an error, and the
        // question about opening the file is not asked.
        TGridExport::WriteXlsx(target, *dataSet_, visibleExportColumns());
    } catch (const std::exception &e) {
        MessageSink().Show(QString::fromUtf8(e.what()), TMessageSink::Icon::Error);
        return;
    }
    if (MessageSink().Ask(QStringLiteral("\r\n导出成功,是否现在就打开?    "), TMessageSink::Icon::Question,
                          TMessageSink::Buttons::OkCancel))
        OpenWithDesktop(target);
}

void TzqDBGrid::ExportToHtml(const QString &fileName)
{
    CheckRight(10004);
    if (!dataSet_)
        return;
    QString target = fileName;
    if (target.isEmpty()) {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("网页文件(*.htm *.html)"));
        dialog.setDefaultSuffix(QStringLiteral("html"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        target = dialog.selectedFiles().constFirst();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file untouched.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        MessageSink().Show(file.errorString(), TMessageSink::Icon::Error);
        return;
    }
    // An exception returns before commit, so the partly written file is discarded.
    try {
        TGridExport::WriteHtml(file, *dataSet_, visibleExportColumns());
    } catch (const std::exception &e) {
        MessageSink().Show(QString::fromUtf8(e.what()), TMessageSink::Icon::Error);
        return;
    }
    if (!file.commit()) {
        MessageSink().Show(file.errorString(), TMessageSink::Icon::Error);
        return;
    }
    // Opening the file is offered only after it was committed in full.
    if (MessageSink().Ask(QStringLiteral("\r\n导出成功,是否现在就打开?    "), TMessageSink::Icon::Question,
                          TMessageSink::Buttons::OkCancel))
        OpenWithDesktop(target);
}

void TzqDBGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // OnFieldClick runs before the table handles the press, with the column's field, which is null
    // for a column without one.
    if (index.isValid() && OnFieldClick)
        OnFieldClick(ColumnField(index.column()));
    QTableView::mousePressEvent(event);
}

void TzqDBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The grid's own menu opens at the pointer, and the event is accepted so it does not reach the
    // parent.
    menu_->exec(event->globalPos());
    event->accept();
}

bool TzqDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Read-only cells refuse every edit trigger here, whatever edit triggers are set.
    if (index.isValid() && CellReadOnly(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

// Base style hook that changes nothing; the bill grid colours its cells here.
void TzqDBGrid::InitCellStyle(QStyleOptionViewItem &, const QModelIndex &) const {}

void TzqDBGrid::SetFieldSignRule(const QString &fieldName, TSignRule rule)
{
    // Keys are stored in lower case so lookups ignore case; fields without a rule read as Any.
    signRules_.insert(fieldName.toLower(), rule);
}

TSignRule TzqDBGrid::FieldSignRule(const QString &fieldName) const
{
    return signRules_.value(fieldName.toLower(), TSignRule::Any);
}

// Non-numeric columns accept any text. Numeric text is parsed as an integer or a decimal by field
// type, and unparsable text is refused with a message. Empty and non-negative values pass;
// negatives follow the field's sign rule: Any accepts, Ask asks yes or no, Refuse warns and
// refuses.
bool TzqDBGrid::AcceptsTypedText(int column, const QString &text)
{
    const TField *field = ColumnField(column);
    if (!field || !field->IsNumeric())
        return true;
    const TNumberKind kind = field->DataType == TFieldType::Integer ? TNumberKind::Integer : TNumberKind::Decimal;
    const TTypedNumber n = ReadTypedNumber(text, kind);
    // The message box takes the focus from the editor: that must neither
    // commit nor close it.
    const QScopedValueRollback<bool> checking(checkingEditor_, true);
    // A two-row title "市场调查价|本期" reads "市场调查价(本期)" in a sentence.
    QString caption = field->Caption();
    // Example: "A|B" becomes "A(B)"; a bar at the very start is left as it is.
    if (const int bar = caption.indexOf(QLatin1Char('|')); bar > 0)
        caption = caption.left(bar) + QLatin1Char('(') + caption.mid(bar + 1) + QLatin1Char(')');
    if (!n.Ok) {
        MessageSink().Show(NotANumberMessage(caption, text, kind), TMessageSink::Icon::Warning);
        return false;
    }
    if (!n.Value || *n.Value >= 0)
        return true;
    switch (FieldSignRule(field->FieldName)) {
    case TSignRule::Any:
        return true;
    case TSignRule::Ask:
        return MessageSink().Ask(NegativeNumberMessage(caption, TSignRule::Ask), TMessageSink::Icon::Question,
                                 TMessageSink::Buttons::YesNo);
    case TSignRule::Refuse:
        MessageSink().Show(NegativeNumberMessage(caption, TSignRule::Refuse), TMessageSink::Icon::Warning);
        return false;
    }
    return true;
}

void TzqDBGrid::commitData(QWidget *editor)
{
    // While a message about the typed text is open, every commit is skipped.
    if (checkingEditor_)
        return;
    const auto index = editor->property(TzqGridDelegate::kEditorIndex).value<QPersistentModelIndex>();
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Refused text is not committed; the editor is remembered so that the coming closeEditor keeps
    // it open.
    if (line && index.isValid() && !AcceptsTypedText(index.column(), line->text())) {
        refusedEditor_ = editor;
        return;
    }
    QTableView::commitData(editor);
}

bool TzqDBGrid::KeepEditorOpen(QWidget *editor)
{
    // While a check is running, every editor stays open; otherwise only the refused editor stays,
    // once, and its mark is cleared for the next close.
    if (checkingEditor_)
        return true;
    if (editor != refusedEditor_)
        return false;
    refusedEditor_ = nullptr;
    // Back to the refused cell (a click elsewhere may have moved the current
    // cell), its text kept for correcting.
    const auto index = editor->property(TzqGridDelegate::kEditorIndex).value<QPersistentModelIndex>();
    // The return is queued on a zero timer, so whatever closed the editor or moved the focus
    // finishes first; using the editor as context drops the call if the editor is gone.
    QTimer::singleShot(0, editor, [this, editor, index] {
        if (index.isValid() && currentIndex() != QModelIndex(index))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        editor->setFocus();
    });
    return true;
}

void TzqDBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A kept editor is neither closed nor passed on to the base class.
    if (KeepEditorOpen(editor))
        return;
    QTableView::closeEditor(editor, hint);
}
