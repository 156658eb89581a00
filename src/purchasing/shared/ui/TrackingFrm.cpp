/*
 * Holds the shared body of the purchasing tracking report windows, with free helpers for their
 * grids and print conditions. Subclasses fill the conditions grid and implement Query and Reset.
 * They call BindGrid once the rows exist and run their loads through RunLoad or RunTimedLoad,
 * which wrap BusyWhile. Menu items go in around two separator actions that the constructor
 * creates. PrintRows builds a default list template when it needs one, then passes the condition
 * texts and the grid's data set to the reporter.
 */
#include "purchasing/shared/ui/TrackingFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/WareCataSet.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportTemplate.h"
#include "print/ui/Reporter.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/ChangeBar.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/Title1Fra.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqPopupMenu.h"
#include "session/Operator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Draws a title "上|下" as two centred lines.
class TTwoRowHeaderStyle : public QProxyStyle
{
  public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // Only header labels whose text holds a '|' are redrawn, from a centred copy that has line
        // breaks in place of the bars. Every other element goes to the base style unchanged.
        if (element == CE_HeaderLabel)
            if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option))
                if (header->text.contains(QLatin1Char('|'))) {
                    QStyleOptionHeader copy(*header);
                    copy.text = header->text.split(QLatin1Char('|')).join(QLatin1Char('\n'));
                    copy.textAlignment = Qt::AlignCenter;
                    QProxyStyle::drawControl(element, &copy, painter, widget);
                    return;
                }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A title in rows on the screen ("数量|计划") prints in the same rows, top
// first, so that "发票|已开|金额" never reads "金额发票已开".
QString PrintCaption(const QString &caption)
{
    // For example, "发票|已开|金额" becomes three lines in that order.
    return caption.split(QLatin1Char('|')).join(QLatin1Char('\n'));
}

} // namespace

// Each {name, caption} pair gives a condition whose value is the text of the control found under
// that caption. When no control is found, the value is empty.
QList<TPrintCondition> ConditionsOf(const TBillConditions &controls, const QList<QPair<QString, QString>> &names)
{
    QList<TPrintCondition> out;
    for (const auto &[name, caption] : names)
        out.append({name, caption, ConditionText(controls.Control(caption))});
    return out;
}

void ChoiceOnlyEdit(TPickEdit &edit)
{
    // Any keystroke drops the pick, so only a choice made through the picker sets a value.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit] { edit.ClearPicked(); });
}

QString ConditionText(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentIndex() >= 0 ? box->currentText() : QString();
    if (const auto *date = qobject_cast<const TzqDateTimePicker *>(control)) {
        const QVariant v = date->AsDate();
        // A null value from AsDate means the date sets no condition.
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    return {};
}

void SetTwoRowTitles(TzqDBGrid &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    // The style is parented to the header, so it is freed with the header. Eliding is turned off
    // so that no caption line gets cut. The height fits two text lines plus 8 pixels: a 16-pixel
    // font gives 2×16+8 = 40.
    auto *style = new TTwoRowHeaderStyle;
    style->setParent(header);
    header->setStyle(style);
    header->setTextElideMode(Qt::ElideNone);
    header->setFixedHeight(2 * header->fontMetrics().height() + 8);
}

QVariant CellValue(const QStyleOptionViewItem &option, const TField *field)
{
    // The view's row number is used directly as the record index. An inactive data set, or a row
    // out of range, gives an invalid variant.
    if (!field || !option.index.isValid())
        return {};
    const TMemDataSet *ds = field->DataSet();
    const int row = option.index.row();
    if (!ds->Active() || row < 0 || row >= ds->RecordCount())
        return {};
    return ds->ValueAt(row, field->Index());
}

void PaintCellText(QStyleOptionViewItem &option, const QColor &colour, const QString *text)
{
    // The cell is drawn again over the first drawing: cover it.
    if (!(option.state & QStyle::State_Selected))
        option.backgroundBrush = option.palette.brush(QPalette::Base);
    // A valid colour sets the normal text colour, and a 170% lighter shade for selected text.
    if (colour.isValid()) {
        option.palette.setColor(QPalette::Text, colour);
        option.palette.setColor(QPalette::HighlightedText, colour.lighter(170));
    }
    if (text)
        option.text = *text;
}

void PaintTickCell(QStyleOptionViewItem &option, const TField *field)
{
    const QVariant v = CellValue(option, field);
    // A Bool value is used as it is. Any other value counts as ticked when it is "√" or when
    // VariantToInt gives a non-zero result.
    const bool ticked =
        v.typeId() == QMetaType::Bool ? v.toBool() : v.toString() == QStringLiteral("√") || VariantToInt(v) != 0;
    const QString text = ticked ? QStringLiteral("√") : QString();
    PaintCellText(option, QColor(), &text);
}

TTrackingFrm::TTrackingFrm(const QString &caption, const QString &title, int layoutId, QWidget *parent)
    : TWinFrm(parent), title_(nullptr), conditions_(new QGridLayout),
      find_(new QPushButton(QStringLiteral("查找"), this)), reset_(new QPushButton(QStringLiteral("重置"), this)),
      menuButton_(new QToolButton(this)), grid_(new TzqDBGrid(this, layoutId)), status_(new QLabel(this)),
      progress_(new QProgressBar(this)), changes_(new TChangeBar(this))
{
    setWindowTitle(caption);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The window takes the primary screen's available area less 120 by 160 pixels, but never less
    // than 760×480. With no screen, an area of 1024×768 is assumed, which gives 904×608.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::max(760, available.width() - 120), std::max(480, available.height() - 160));

    // Report screens carry the title band along their top edge.
    auto *band = new TTitle1Fra(this, title);
    title_ = band->LblTitle1;
    menuButton_->setText(QStringLiteral("功能 ▼"));
    menuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    grid_->Tag = layoutId;
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The band spans the window edge to edge; the rest keeps the margins.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(band);
    auto *layout = new QVBoxLayout;
    outer->addLayout(layout, 1);
    layout->addWidget(changes_);
    connect(changes_, &TChangeBar::RefreshRequested, this, [this] { Query(); });
    auto *top = new QHBoxLayout;
    top->addLayout(conditions_, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(find_);
    buttons->addWidget(reset_);
    buttons->addWidget(menuButton_);
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);
    presetBar_ = new QWidget(this);
    presetText_ = new QLabel(presetBar_);
    presetClear_ = new QPushButton(QStringLiteral("清除"), presetBar_);
    presetClear_->setToolTip(QStringLiteral("清除这个条件"));
    presetClear_->setAutoDefault(false);
    auto *presetRow = new QHBoxLayout(presetBar_);
    presetRow->setContentsMargins(0, 2, 0, 2);
    presetRow->addWidget(new QLabel(QStringLiteral("另加条件:"), presetBar_));
    presetRow->addWidget(presetText_);
    presetRow->addWidget(presetClear_);
    presetRow->addStretch(1);
    presetBar_->hide();
    // The screen's clear callback runs first, so the condition is gone before Query reads the
    // conditions again.
    connect(presetClear_, &QPushButton::clicked, this, [this] {
        ClearPresetCondition();
        Query();
    });
    layout->addWidget(presetBar_);
    layout->addWidget(grid_, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    layout->addLayout(bottom);
    progress_->hide();

    // The screen's items go above the grid's own ones, "完成/取消"-like
    // items below them.
    TzqPopupMenu *menu = grid_->PopupMenuZq();
    // On an empty menu, value(0) gives null, and inserting before null appends. The bottom
    // separator stays hidden until AddBottomMenuItem puts an item after it.
    QAction *first = menu->actions().value(0);
    topSeparator_ = menu->insertSeparator(first);
    bottomSeparator_ = menu->addSeparator();
    bottomSeparator_->setVisible(false);

    connect(find_, &QPushButton::clicked, this, [this] { Query(); });
    connect(reset_, &QPushButton::clicked, this, [this] { Reset(); });
    connect(menuButton_, &QToolButton::clicked, this,
            [this] { PopupMenu(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
}

QAction *TTrackingFrm::AddMenuItem(const QString &caption, std::function<void()> onClick)
{
    auto *action = new QAction(caption, grid_->PopupMenuZq());
    connect(action, &QAction::triggered, this, std::move(onClick));
    // Each new item goes just before the top separator, so the items stack in call order above the
    // grid's own items.
    grid_->PopupMenuZq()->insertAction(topSeparator_, action);
    return action;
}

QAction *TTrackingFrm::AddBottomMenuItem(const QString &caption, std::function<void()> onClick)
{
    bottomSeparator_->setVisible(true);
    return grid_->PopupMenuZq()->AddItem(caption, std::move(onClick));
}

QAction *TTrackingFrm::MenuAction(const QString &caption) const
{
    for (QAction *a : grid_->PopupMenuZq()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void TTrackingFrm::PopupMenu(const QPoint &at)
{
    grid_->PopupMenuZq()->popup(at);
}

void TTrackingFrm::BindGrid(TMemDataSet *dataSet, const QList<TField *> &sumFields)
{
    // Widths that show codes, dates and quantities whole; a saved layout
    // overrides them.
    const QFontMetrics fm = grid_->fontMetrics();
    // Only fields without a width get one. The start is the widest caption line plus 14 pixels,
    // then it is raised by data type. Dates use a date sample, or a date-time sample when the name
    // ends in Time. Numbers use "999999.99". Other types use their Size.
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField *f = dataSet->Fields(i);
        if (f->DisplayWidth > 0)
            continue;
        int width = 0;
        for (const QString &line : f->Caption().split(QLatin1Char('|')))
            width = std::max(width, fm.horizontalAdvance(line) + 14);
        switch (f->DataType) {
        case TFieldType::DateTime:
            width = std::max(width, fm.horizontalAdvance(f->FieldName.endsWith(QStringLiteral("Time"))
                                                             ? QStringLiteral("2026-12-31 23:59:59")
                                                             : QStringLiteral("2026-12-31")) +
                                        12);
            break;
        case TFieldType::Float:
        case TFieldType::Currency:
        case TFieldType::Integer:
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("999999.99")) + 8);
            break;
        case TFieldType::Boolean:
            break;
        default:
            // Half a digit width per character of Size, clamped to 90–120 pixels. With a 7-pixel
            // digit, Size 50 gives 175, which becomes 120. Size 20 gives 70, which becomes 90.
            width = std::max(width, std::clamp(fm.horizontalAdvance(QLatin1Char('0')) * f->Size / 2, 90, 120));
        }
        f->DisplayWidth = width;
    }
    grid_->SetDataSet(dataSet);
    for (TField *f : sumFields)
        grid_->SetColumnSum(f);
    grid_->SetFooterVisible(true);
    SetTwoRowTitles(*grid_);
}

void TTrackingFrm::ShowProgress(int count, int position)
{
    // Count equal to Position ends the load: 200 of 200, or 0 of 0, resets and hides the bar.
    if (count == position) {
        progress_->setValue(0);
        progress_->hide();
        return;
    }
    progress_->setMaximum(count);
    progress_->setValue(position);
    if (!progress_->isVisible()) {
        progress_->show();
        // When the bar first appears, the timer is invalidated so that the check below processes
        // events at once and paints the bar.
        repaint_.invalidate();
    }
    // Repainting after every row would cost more than the load itself.
    if (!repaint_.isValid() || repaint_.elapsed() >= 50) {
        // User input is left out, so clicks and keys wait while the load runs. Only painting and
        // other events run, about every 50 ms at most.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        repaint_.start();
    }
}

void TTrackingFrm::RunLoad(const std::function<void()> &load)
{
    BusyWhile(QStringLiteral("正在查询数据,请稍候..."), load);
    ShowRowCount();
}

void TTrackingFrm::RunTimedLoad(const std::function<double()> &load)
{
    double ms = 0;
    // ms is captured by reference to carry the load's result out of BusyWhile. For example, 1500
    // is shown as "用时 1.500000 秒".
    BusyWhile(QStringLiteral("正在查询..."), [&] { ms = load(); });
    status_->setText(QString::asprintf("用时 %f 秒", ms / 1000.0));
}

void TTrackingFrm::BusyWhile(const QString &hint, const std::function<void()> &load)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    status_->setText(hint);
    // The hint is painted before the load blocks the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The guard hides the bar and restores the cursor even when Load throws, so each
    // setOverrideCursor is matched by a restoreOverrideCursor.
    const auto restore = qScopeGuard([this] {
        progress_->hide();
        QApplication::restoreOverrideCursor();
    });
    load();
    changes_->Reset();
}

void TTrackingFrm::ShowRowCount()
{
    TMemDataSet *ds = grid_->DataSet();
    status_->setText(ds && ds->Active() ? QStringLiteral("共 %1 条记录").arg(ds->RecordCount()) : QString());
}

void TTrackingFrm::PrintRows(int group, const QList<TField *> &printed, const QList<TPrintCondition> &conditions,
                             const QList<TField *> &noSum)
{
    TMemDataSet *rows = grid_->DataSet();
    // Nothing happens when the data set is missing, inactive or empty. The rights check runs
    // before any template is built.
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    CheckRight(10002);
    EnsureFollowingTemplate(group, [this, rows, &printed, &noSum] {
        // The shown rows measure the columns; those no row fills are left out.
        TListColumns columns;
        columns.SkipEmpty = true;
        for (const TField *f : printed) {
            columns.Fields << f->FieldName;
            columns.Captions.insert(f->FieldName, PrintCaption(f->Caption()));
        }
        for (const TField *f : noSum)
            columns.NoSum << f->FieldName;
        TReportTemplate report;
        BuildListTemplate(report, *rows, title_->text(), columns);
        TReportPage *page = report.Pages.front().get();
        // The conditions under the title; the bands below move down.
        constexpr double extra = 22;
        TReportBand *title = page->FindBand(QStringLiteral("ReportTitle1"));
        auto memo = std::make_unique<TMemoView>();
        memo->Name = QStringLiteral("Conditions");
        memo->Left = 0;
        // The memo sits just below the title's current content: 20 high, the full page width. The
        // title band grows by 22, which leaves a 2-unit gap, and every other band moves down by
        // the same 22.
        memo->Top = title->Height;
        memo->Width = page->ContentRect().width();
        memo->Height = 20;
        memo->Text = QStringLiteral("[u.\"Conditions\"]");
        memo->VAlignment = TMemoView::VAlign::Center;
        title->Add(std::move(memo));
        title->Height += extra;
        for (auto &band : page->Bands)
            if (band.get() != title)
                band->Top += extra;
        return report.SaveToXml();
    });
    TProjRep rep;
    QStringList shown;
    for (const TPrintCondition &c : conditions) {
        rep.AddVar(c.Name, c.Value);
        // Every condition becomes a variable, even an empty one. Only non-blank conditions join
        // the printed line, as "caption: value" parts separated by two spaces.
        if (!c.Value.trimmed().isEmpty())
            shown << c.Caption + QStringLiteral(": ") + c.Value;
    }
    rep.AddVar(QStringLiteral("Conditions"), shown.join(QStringLiteral("  ")));
    rep.AddDataSet(QStringLiteral("d0"), rows);
    ShowReporter(rep, group, this);
}

QString TTrackingFrm::PickedCataCode(TPickEdit *cata)
{
    return cata->HasPicked() ? cata->GetPicked<RWareCata>().Code : QString();
}

void TTrackingFrm::ShowPresetCondition(const QString &text, std::function<void()> clear)
{
    presetText_->setText(text);
    // The callback is kept until ClearPresetCondition runs it. A second call replaces it without
    // running the earlier one.
    presetClearing_ = std::move(clear);
    presetBar_->show();
}

void TTrackingFrm::ClearPresetCondition()
{
    // The callback runs at most once and is then dropped. A later clear with no new preset only
    // empties and hides the bar.
    if (presetClearing_)
        presetClearing_();
    presetClearing_ = nullptr;
    presetText_->clear();
    presetBar_->hide();
}
