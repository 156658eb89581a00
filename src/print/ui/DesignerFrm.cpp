/*
 * Runs the report template designer window: a canvas in a scroll area, a property panel, two tool
 * bars, a warnings label and a status row. Every edit, from the canvas, the panel or a command,
 * goes through Modify. Modify saves the template as XML before and after the change and pushes a
 * snapshot command whose apply reloads that XML through applyXml. Canvas drags instead take one
 * snapshot at the drag's start and one at its end. After each change refresh recomputes the page
 * warnings, resizes the canvas and refills the panel. Save marks the undo stack clean, and reject
 * asks about unsaved changes while it is not clean.
 */
#include "print/ui/DesignerFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "print/Rep.h"
#include "print/engine/BarcodeView.h"
#include "print/engine/LineView.h"
#include "print/engine/MemoView.h"
#include "print/engine/PageFit.h"
#include "print/engine/PictureView.h"
#include "print/engine/ShapeView.h"
#include "print/ui/DesignNames.h"
#include "print/ui/DesignPreviewDlg.h"
#include "print/ui/DesignPropPanel.h"
#include "print/ui/DesignSnapshotCmd.h"
#include "print/ui/TopMostGuard.h"
#include "screens/ui/Mall.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTime>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

const QString TDesignerFrm::FileFilter = QStringLiteral("Fr3文件 (*.Fr3 *.fr3);;所有文件 (*)");
// Clipboard format of copied objects. Paste accepts only this format, so plain text on the
// clipboard is never pasted as objects.
const QString TDesignerFrm::ObjectsMime = QStringLiteral("application/x-xiangbo-report-objects");

TDesignerFrm::TDesignerFrm(TRep &rep, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), rep_(rep)
{
    setObjectName(QStringLiteral("DesignerFrm"));
    setWindowTitle(QStringLiteral("设计"));
    page(); // a new template row has no page yet

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    warnings_ = new QLabel(this);
    warnings_->setObjectName(QStringLiteral("Warnings"));
    warnings_->setWordWrap(true);
    warnings_->setStyleSheet(QStringLiteral("QLabel{color:#a00000;padding:4px;}"));
    warnings_->hide();
    layout->addWidget(warnings_);
    auto *split = new QSplitter(this);
    layout->addWidget(split, 1);
    scroll_ = new QScrollArea(split);
    canvas_ = new TDesignCanvas(scroll_);
    scroll_->setWidget(canvas_);
    scroll_->setBackgroundRole(QPalette::Dark);
    // A click on the grey room around the page picks nothing, as one on the
    // page's empty space does.
    scroll_->viewport()->installEventFilter(this);
    auto *panelScroll = new QScrollArea(split); // the panel scrolls on a low screen
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    props_ = new TDesignPropPanel(rep_.Data(), panelScroll);
    panelScroll->setWidget(props_);
    // As wide as the panel needs, so that it only ever scrolls up and down.
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's needed width plus the vertical scroll bar and four pixels of slack; e.g. a
    // 300-pixel panel with a 17-pixel bar gives 321.
    const int panelWidth = props_->NeededWidth() + panelScroll->verticalScrollBar()->sizeHint().width() + 4;
    panelScroll->setMinimumWidth(panelWidth);
    split->addWidget(scroll_);
    split->addWidget(panelScroll);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The canvas gets the rest of the preferred width. The stretch factors make later resizes grow
    // or shrink only the canvas side.
    split->setSizes({PreferredSize.width() - panelWidth, panelWidth});
    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(6, 2, 6, 2);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status"));
    zoomLabel_ = new QLabel(QStringLiteral("100%"), this);
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(zoomLabel_);
    layout->addLayout(statusRow);

    // Canvas edits pass no merge key, so each one is its own undo step.
    canvas_->Modify = [this](const QString &text, const std::function<void()> &change) { Modify(text, change); };
    // A drag changes the template on every mouse move. One snapshot taken here and one at the end
    // make the whole drag a single undo step.
    canvas_->BeginDrag = [this] { dragBefore_ = rep_.Report().SaveToXml(); };
    canvas_->EndDrag = [this](const QString &text) {
        QByteArray after = rep_.Report().SaveToXml();
        // A drag that ended where it began pushes nothing, so the template is not marked as
        // changed.
        if (after != dragBefore_)
            undo_.push(new TDesignSnapshotCmd(text, dragBefore_, after, [this](const QByteArray &x) { applyXml(x); }));
        dragBefore_.clear();
    };
    canvas_->Place = [this](TReportBand *band, QRectF rect) { placeClicked(band, rect); };
    canvas_->DeleteSelected = [this] { DeleteSelected(); };
    canvas_->DropField = [this](TReportBand *band, QPointF pos, const QString &dataSet, const QString &field) {
        InsertFieldAt(band->Name, pos, dataSet, field);
    };
    // ContextMenu refreshes which commands are enabled before the shared menu is shown.
    canvas_->ContextMenu = [this](const QPoint &at) { ContextMenu()->popup(at); };
    connect(canvas_, &TDesignCanvas::ZoomChanged, this,
            [this](double zoom) { zoomLabel_->setText(QStringLiteral("%1%").arg(std::lround(zoom * 100))); });
    // The panel's merge key lets a run of typing in one field merge into a single undo step.
    props_->Modify = [this](const QString &text, const std::function<void()> &change, const QString &key) {
        Modify(text, change, key);
    };
    // Refills the panel and the enabled commands from the canvas's new selection.
    connect(canvas_, &TDesignCanvas::SelectionChanged, this, [this] {
        props_->Refresh(canvas_->SelectedBand(), canvas_->SelectedObject(), canvas_->SelectedObjectList());
        updateActions();
    });

    buildToolBar(bar, toolBar);
    // The canvas needs the page before refresh asks it for its size hint and selection.
    canvas_->SetPage(page());
    refresh();
    resize(PreferredSize);
}

// Caps the frame at the available size and centres it on the owner, or on the available area when
// the owner rect is invalid. It then pushes the frame back inside. E.g. an 800x600 frame centred
// on x=900 of a 1024-wide area first spans 500 to 1299, then moves right-aligned to span 224 to
// 1023.
QRect TDesignerFrm::FitOnScreen(const QRect &owner, const QSize &frameSize, const QRect &available)
{
    QRect r(QPoint(0, 0), frameSize.boundedTo(available.size()));
    r.moveCenter(owner.isValid() ? owner.center() : available.center());
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

void TDesignerFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show places the window, so a later show keeps the place the user chose.
    if (placed_)
        return;
    placed_ = true;
    placeOnScreen();
}

namespace DesignerPlace {
// The room a window's frame takes on each side (all 0 while the window
// manager has not told it yet).
QMargins FrameMargins(const QWidget *w)
{
    // frameGeometry includes the title bar and borders, while geometry is the inside, so each
    // difference is one side's decoration.
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}
} // namespace DesignerPlace

void TDesignerFrm::placeOnScreen()
{
    // Whole on the owner's screen: the title bar never above it, never taller than it.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    // A window just shown does not know its frame yet and is moved by its
    // inside: the title bar then went above the screen. Its frame will be
    // like its owner's (or the main window's).
    QMargins frame = DesignerPlace::FrameMargins(this);
    // Zero margins on every side mean the frame is not known yet.
    const bool frameKnown = !frame.isNull();
    if (!frameKnown)
        for (const QWidget *like : {owner, static_cast<const QWidget *>(MainWindow())})
            if (like && !DesignerPlace::FrameMargins(like).isNull()) {
                frame = DesignerPlace::FrameMargins(like);
                break;
            }
    // PreferredSize is the inside size, so the frame is added before fitting and taken off after.
    // E.g. 8-pixel borders and a 30-pixel title bar add 16x38, turning 1000x700 into 1016x738.
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect placed = FitOnScreen(owner ? owner->frameGeometry() : QRect(), PreferredSize + frameExtra,
                                     screen->availableGeometry());
    resize(placed.size() - frameExtra);
    // With a known frame the fitted top-left is used as is. With a borrowed one the left and top
    // margins are added, so the inside lands below the title bar's room.
    move(frameKnown ? placed.topLeft() : placed.topLeft() + QPoint(frame.left(), frame.top()));
    // A page wider than the visible canvas area is zoomed to the page's width, so it opens whole
    // across.
    if (canvas_->sizeHint().width() > scroll_->viewport()->width())
        FitPage();
}

TDesignerFrm::~TDesignerFrm() = default;

// The guard is built before the form and destroyed after it, so its scope spans the whole designer
// session that body runs.
void TDesignerFrm::Run(TRep &rep, QWidget *parent, const std::function<void(TDesignerFrm &)> &body)
{
    TTopMostGuard normalWindows;
    TDesignerFrm frm(rep, parent);
    body(frm);
}

// Adds a page to a template that has none, so callers always get a page. The designer works on the
// first page.
TReportPage *TDesignerFrm::page()
{
    TReportTemplate &report = rep_.Report();
    if (report.Pages.empty())
        report.AddPage();
    return report.Pages.front().get();
}

void TDesignerFrm::buildToolBar(QToolBar *bar, QToolBar *toolBar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("打开")), &QAction::triggered, this, &TDesignerFrm::openClicked);
    connect(bar->addAction(QStringLiteral("保存")), &QAction::triggered, this, &TDesignerFrm::Save);
    connect(bar->addAction(QStringLiteral("另存为")), &QAction::triggered, this, &TDesignerFrm::saveAsClicked);
    bar->addSeparator();
    // Own actions: the stack's would add the step's name to the short captions.
    auto *undo = new QAction(QStringLiteral("撤销"), this);
    undo->setShortcut(QKeySequence::Undo);
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, &undo_, &QUndoStack::undo);
    connect(&undo_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    auto *redo = new QAction(QStringLiteral("重做"), this);
    redo->setShortcut(QKeySequence::Redo);
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, &undo_, &QUndoStack::redo);
    connect(&undo_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    // The placing tools and the bands on a second row, so that no command
    // hides behind the bar's overflow button on a small screen.
    QToolBar *first = bar;
    bar = toolBar;
    const QPair<QString, TDesignCanvas::Tool> tools[] = {
        {QStringLiteral("选择"), TDesignCanvas::Tool::Select}, {QStringLiteral("文本"), TDesignCanvas::Tool::Memo},
        {QStringLiteral("线条"), TDesignCanvas::Tool::Line},   {QStringLiteral("矩形"), TDesignCanvas::Tool::Rect},
        {QStringLiteral("图片"), TDesignCanvas::Tool::Picture}, {QStringLiteral("条码"), TDesignCanvas::Tool::Barcode}};
    for (const auto &t : tools) {
        const TDesignCanvas::Tool tool = t.second;
        connect(bar->addAction(t.first), &QAction::triggered, this, [this, tool] { canvas_->SetTool(tool); });
    }
    bar->addSeparator();
    auto *bandMenu = new QMenu(this);
    // Offers each band kind whose value is at most PageFooter's, in enum order, each adding a band
    // of that kind.
    for (int k = 0; k <= int(TReportBand::Kind::PageFooter); ++k) {
        const auto kind = TReportBand::Kind(k);
        connect(bandMenu->addAction(BandKindCaption(kind)), &QAction::triggered, this, [this, kind] { AddBand(kind); });
    }
    QAction *addBand = bar->addAction(QStringLiteral("添加栏"));
    addBand->setMenu(bandMenu);
    // The action itself has no slot, so InstantPopup makes a click open the band menu at once.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(addBand)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addAction(QStringLiteral("上移"), this, [this] { MoveBand(-1); });
    bar->addAction(QStringLiteral("下移"), this, [this] { MoveBand(1); });
    QAction *del = bar->addAction(QStringLiteral("删除"), this, &TDesignerFrm::DeleteSelected);
    del->setShortcut(QKeySequence::Delete);
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bar = first;

    // The editing commands: in the "编辑" and "视图" menus of the tool bar and the canvas's context menu.
    const auto command = [this](const QString &caption, const QKeySequence &key, auto slot) {
        auto *a = new QAction(caption, this);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // These shortcuts act only while focus is within this window or its children, not
            // across the application.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        // Adding the action to the window keeps its shortcut working even when no menu shows it,
        // and lets Action find it by caption.
        addAction(a);
        return a;
    };
    QAction *copy = command(QStringLiteral("复制"), QKeySequence::Copy, [this] { CopySelected(); });
    QAction *cut = command(QStringLiteral("剪切"), QKeySequence::Cut, [this] { CutSelected(); });
    QAction *paste = command(QStringLiteral("粘贴"), QKeySequence::Paste, [this] { Paste(); });
    QAction *column = command(QStringLiteral("删除列"), QKeySequence(), [this] { DeleteColumn(); });
    QAction *left = command(QStringLiteral("左对齐"), QKeySequence(), [this] { AlignSelected(Edge::Left); });
    QAction *right = command(QStringLiteral("右对齐"), QKeySequence(), [this] { AlignSelected(Edge::Right); });
    QAction *top = command(QStringLiteral("顶端对齐"), QKeySequence(), [this] { AlignSelected(Edge::Top); });
    QAction *bottom = command(QStringLiteral("底端对齐"), QKeySequence(), [this] { AlignSelected(Edge::Bottom); });
    QAction *sameWidth = command(QStringLiteral("同宽"), QKeySequence(), [this] { SameSize(true, false); });
    QAction *sameHeight = command(QStringLiteral("同高"), QKeySequence(), [this] { SameSize(false, true); });
    // Copy, cut and delete-column need one selected object, while the alignment and size commands
    // need two; updateActions enables them by that count.
    selectionActions_ = {copy, cut, column};
    multiActions_ = {left, right, top, bottom, sameWidth, sameHeight};
    menu_ = new QMenu(this);
    menu_->addActions({copy, cut, paste});
    menu_->addAction(del);
    menu_->addAction(column);
    menu_->addSeparator();
    menu_->addActions({left, right, top, bottom});
    menu_->addSeparator();
    menu_->addActions({sameWidth, sameHeight});
    QAction *edit = bar->addAction(QStringLiteral("编辑"));
    edit->setMenu(menu_);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(edit)))
        button->setPopupMode(QToolButton::InstantPopup);

    auto *view = new QMenu(this);
    // The action is checkable, so triggered hands the new checked state to SetSnap.
    QAction *grid = command(QStringLiteral("网格对齐"), QKeySequence(), [this](bool on) { canvas_->SetSnap(on); });
    grid->setCheckable(true);
    grid->setChecked(canvas_->Snap());
    view->addAction(grid);
    view->addSeparator();
    // Each step multiplies or divides by 1.25, so zooming in and then out returns to the same
    // zoom.
    view->addAction(command(QStringLiteral("放大"), QKeySequence::ZoomIn, [this] { canvas_->SetZoom(canvas_->Zoom() * 1.25); }));
    view->addAction(command(QStringLiteral("缩小"), QKeySequence::ZoomOut, [this] { canvas_->SetZoom(canvas_->Zoom() / 1.25); }));
    view->addAction(command(QStringLiteral("整页宽"), QKeySequence(), [this] { FitPage(); }));
    view->addAction(command(QStringLiteral("100%"), QKeySequence(), [this] { canvas_->SetZoom(1); }));
    QAction *viewAct = bar->addAction(QStringLiteral("视图"));
    viewAct->setMenu(view);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(viewAct)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    connect(bar->addAction(QStringLiteral("页面设置")), &QAction::triggered, this, &TDesignerFrm::PageSetup);
    connect(bar->addAction(QStringLiteral("预览")), &QAction::triggered, this, &TDesignerFrm::Preview);
    bar->addSeparator();
    // The window's own close, with the same question about unsaved changes.
    connect(bar->addAction(QStringLiteral("关闭")), &QAction::triggered, this, &TDesignerFrm::close);
    // Sets the commands' enabled state from the current selection, which may still be empty here.
    updateActions();
}

QMenu *TDesignerFrm::ContextMenu()
{
    // The same menu also hangs under the tool bar's 编辑 button, so its state is refreshed on every
    // request.
    updateActions();
    return menu_;
}

void TDesignerFrm::updateActions()
{
    const auto count = canvas_->Selection().size();
    for (QAction *a : selectionActions_)
        a->setEnabled(count > 0);
    for (QAction *a : multiActions_)
        a->setEnabled(count > 1);
}

// Returns the first child action whose caption matches exactly, or nullptr for an unknown caption.
QAction *TDesignerFrm::Action(const QString &caption) const
{
    for (QAction *a : findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Only a change that alters the XML is pushed, so an edit that changed nothing leaves the stack,
// and its clean state, alone. The command starts as applied, so the push's redo does not reload
// the template. refresh runs even when nothing changed.
void TDesignerFrm::Modify(const QString &text, const std::function<void()> &change, const QString &mergeKey)
{
    const QByteArray before = rep_.Report().SaveToXml();
    change();
    QByteArray after = rep_.Report().SaveToXml();
    if (after != before)
        undo_.push(new TDesignSnapshotCmd(text, before, std::move(after), [this](const QByteArray &x) { applyXml(x); },
                                          mergeKey));
    refresh();
}

void TDesignerFrm::applyXml(const QByteArray &xml)
{
    TReportTemplate &report = rep_.Report();
    // Tag is saved before and restored after the reload, so undo and redo never change it.
    const int tag = report.Tag;
    report.LoadFromXml(xml);
    report.Tag = tag;
    // The reload can replace the page objects, so the canvas is pointed at the current first page
    // before refresh measures it.
    canvas_->SetPage(page());
    refresh();
}

QStringList TDesignerFrm::pageWarnings()
{
    // The template's own warnings come first; the objects outside the page are added after them.
    QStringList warnings = rep_.Report().Warnings;
    // One line for all of them: a wide layout on a small page has many.
    const QStringList outside = TPageFit::ObjectsOutside(*page());
    if (!outside.isEmpty())
        warnings << QStringLiteral("在页面之外, 打印时被截掉 (页面设置可以缩放版面): %1").arg(outside.join(QStringLiteral(", ")));
    return warnings;
}

void TDesignerFrm::refresh()
{
    const QStringList warnings = pageWarnings();
    warnings_->setText(warnings.join(QLatin1Char('\n')));
    warnings_->setVisible(!warnings.isEmpty());
    // updateGeometry and the resize let the scroll area follow a page or bands that changed size.
    canvas_->updateGeometry();
    canvas_->resize(canvas_->sizeHint());
    canvas_->update();
    props_->Refresh(canvas_->SelectedBand(), canvas_->SelectedObject(), canvas_->SelectedObjectList());
    updateActions();
}

bool TDesignerFrm::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the grey area clears the selection. The base filter still runs, so the event is
    // not swallowed.
    if (watched == scroll_->viewport() && event->type() == QEvent::MouseButtonPress)
        canvas_->Select(QString());
    return QDialog::eventFilter(watched, event);
}

// Uses the first memo of the band in object order. Only an empty or default face name is replaced
// with the template's face; the memo's other font settings stay.
TReportFont TDesignerFrm::DefaultFont(const TReportBand *band)
{
    // The look of the band's own texts in the template's face; a band
    // without texts gets the template's default font.
    const TReportFont standard = rep_.Report().DefaultFont();
    if (band)
        for (const auto &o : band->Objects)
            if (auto *m = dynamic_cast<const TMemoView *>(o.get())) {
                TReportFont font = m->Font;
                if (font.Name.isEmpty() || font.Name == TReportFont::DefaultName)
                    font.Name = standard.Name;
                return font;
            }
    return standard;
}

// Builds an object of the tool's kind with a default size. It places the object at the rounded
// position in the named band as one undo step, selects it and returns it from the band. It returns
// nullptr for an unknown band, the select tool or an unreadable picture.
TReportObject *TDesignerFrm::PlaceObject(TDesignCanvas::Tool tool, const QString &bandName, QPointF pos,
                                         const QString &pictureFile, QSizeF dragged)
{
    TReportBand *band = page()->FindBand(bandName);
    if (!band || tool == TDesignCanvas::Tool::Select)
        return nullptr;
    std::unique_ptr<TReportObject> object;
    QString base;
    // The default size for memos. The other kinds set their own below.
    QSizeF size(120, 20);
    switch (tool) {
    case TDesignCanvas::Tool::Memo: {
        auto memo = std::make_unique<TMemoView>();
        memo->Text = QStringLiteral("文本");
        memo->Font = DefaultFont(band);
        // A label is one line: a longer text shows cut (and marked), never
        // silently moved to a second line the box cannot show.
        memo->WordWrap = false;
        object = std::move(memo);
        base = QStringLiteral("Memo");
        break;
    }
    case TDesignCanvas::Tool::Line:
        object = std::make_unique<TLineView>();
        base = QStringLiteral("Line");
        size = QSizeF(120, 0);
        break;
    case TDesignCanvas::Tool::Rect:
        object = std::make_unique<TShapeView>();
        base = QStringLiteral("Shape");
        size = QSizeF(100, 40);
        break;
    case TDesignCanvas::Tool::Picture: {
        QFile f(pictureFile);
        auto picture = std::make_unique<TPictureView>();
        // ImageData is assigned inside the condition, so the picture keeps the file's bytes. A
        // file that opens but does not decode as an image gets the same message.
        if (!f.open(QIODevice::ReadOnly) || QImage::fromData(picture->ImageData = f.readAll()).isNull()) {
            ShowMsg(QStringLiteral("无法读取图片文件 %1.").arg(pictureFile));
            return nullptr;
        }
        const QImage img = picture->Image();
        // Fits inside 200x100 keeping the aspect; e.g. an 800x200 image becomes 200x50, and a
        // 100x400 one becomes 25x100.
        size = QSizeF(img.width(), img.height()).scaled(QSizeF(200, 100), Qt::KeepAspectRatio);
        object = std::move(picture);
        base = QStringLiteral("Picture");
        break;
    }
    case TDesignCanvas::Tool::Barcode: {
        auto bar = std::make_unique<TBarcodeView>();
        bar->Text = QStringLiteral("12345678");
        bar->Font.Name = DefaultFont(band).Name;
        object = std::move(bar);
        base = QStringLiteral("BarCode");
        size = QSizeF(160, 50);
        break;
    }
    case TDesignCanvas::Tool::Select:
        return nullptr;
    }
    // A dragged rectangle replaces the default size. For a line, a flat drag with zero height and
    // positive width is also taken, which isEmpty alone would refuse; e.g. 80x30 becomes 80x0.
    if (!dragged.isEmpty() || (tool == TDesignCanvas::Tool::Line && dragged.width() > 0)) {
        size = dragged;
        // A line is drawn along the longer side of the dragged rectangle.
        if (tool == TDesignCanvas::Tool::Line)
            (size.width() >= size.height() ? size.rheight() : size.rwidth()) = 0;
    }
    object->Name = UniqueDesignName(rep_.Report(), base);
    object->Left = std::round(pos.x());
    object->Top = std::round(pos.y());
    object->Width = size.width();
    object->Height = size.height();
    // The name is copied first: the object is moved into the band inside the change, and the
    // returned pointer is looked up by this name afterwards.
    const QString name = object->Name;
    Modify(QStringLiteral("放置"), [&] { band->Add(std::move(object)); });
    canvas_->Select(bandName, name);
    return band->FindObject(name);
}

void TDesignerFrm::placeClicked(TReportBand *band, QRectF rect)
{
    QString pictureFile;
    // Cancelling the file dialog places nothing.
    if (canvas_->CurrentTool() == TDesignCanvas::Tool::Picture) {
        pictureFile = QFileDialog::getOpenFileName(this, QStringLiteral("图片"), QString(),
                                                   QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp);;所有文件 (*)"));
        if (pictureFile.isEmpty())
            return;
    }
    // A plain click passes an empty rectangle, so the tool's default size applies.
    PlaceObject(canvas_->CurrentTool(), band->Name, rect.topLeft(), pictureFile, rect.size());
}

namespace DesignerFields {

// The band the column titles of Data go into: its own header, else the
// nearest column or page header above it.
TReportBand *TitleBandOf(TReportPage *page, TReportBand *data)
{
    // Searches upward from Data in sorted band order, one kind at a time. So any Header above wins
    // over a nearer ColumnHeader, which wins over a PageHeader, and finding none gives null.
    const std::vector<TReportBand *> bands = page->SortedBands();
    const auto at = std::find(bands.begin(), bands.end(), data);
    for (auto kind : {TReportBand::Kind::Header, TReportBand::Kind::ColumnHeader, TReportBand::Kind::PageHeader})
        for (auto it = std::make_reverse_iterator(at); it != bands.rend(); ++it)
            if ((*it)->BandKind == kind)
                return *it;
    return nullptr;
}

// A neighbouring cell of the band, whose look new cells take.
const TMemoView *StyleOf(const TReportBand *band)
{
    // The first memo in the band's object order, or null when the band has none.
    for (const auto &o : band->Objects)
        if (auto *m = dynamic_cast<const TMemoView *>(o.get()))
            return m;
    return nullptr;
}

} // namespace DesignerFields

TReportObject *TDesignerFrm::InsertFieldAt(const QString &bandName, QPointF pos, const QString &dataSet,
                                           const QString &field)
{
    TReportPage *p = page();
    TReportBand *band = p->FindBand(bandName);
    if (!band)
        return nullptr;
    // Entries of the UserDataSet (matched ignoring case) are variables and are never laid out as
    // table columns.
    const bool variable = dataSet.compare(QLatin1String(TReportData::UserDataSet), Qt::CaseInsensitive) == 0;
    // A column cell only in a master data band that has no data set yet or already uses this one.
    const bool column = !variable && band->BandKind == TReportBand::Kind::MasterData
                        && (band->DataSetName.isEmpty() || band->DataSetName.compare(dataSet, Qt::CaseInsensitive) == 0);
    TReportBand *titleBand = column ? DesignerFields::TitleBandOf(p, band) : nullptr;
    QString caption = field;
    // The title shows the field's caption when the data set and field are found, else the field's
    // name.
    if (TMemDataSet *ds = rep_.Data().DataSet(dataSet))
        if (const TField *f = ds->FindField(field))
            caption = f->Caption();
    // The cell's name is chosen before the change, so it can select and return the cell
    // afterwards.
    const QString name = UniqueDesignName(rep_.Report(), QStringLiteral("Memo"));
    Modify(QStringLiteral("插入字段"), [&] {
        // Variables get a wider box, 160 against 100 for a field.
        const double width = variable ? 160 : 100;
        auto memo = std::make_unique<TMemoView>();
        // A cell of a column looks like its row's cells; a text elsewhere only takes their font.
        if (const TMemoView *like = DesignerFields::StyleOf(band)) {
            memo->Font = like->Font;
            if (column)
                memo->Frame = like->Frame;
        }
        memo->Name = name;
        memo->Text = QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
        memo->WordWrap = false;
        memo->Left = std::round(pos.x());
        // A column cell fills the band from its top: its height is the band's but at least 20;
        // e.g. a band 18 high gives 20, one 30 high gives 30.
        memo->Top = column ? 0 : std::round(pos.y());
        memo->Width = width;
        memo->Height = column ? std::max(band->Height, 20.0) : 20;
        // An empty master band adopts the data set of the first column dropped into it, so later
        // fields of the same set also become columns.
        if (column && band->DataSetName.isEmpty())
            band->DataSetName = dataSet;
        // The copy keeps the cell's place and frame after the cell is moved into the band, so the
        // title can be lined up above it.
        const TMemoView copy = *memo;
        band->Add(std::move(memo));
        if (!titleBand)
            return;
        auto title = std::make_unique<TMemoView>();
        if (const TMemoView *like = DesignerFields::StyleOf(titleBand)) {
            title->Font = like->Font;
            title->Frame = like->Frame;
            title->Fill = like->Fill;
            // The title takes its row's top and height from the title band's existing memo, so new
            // titles line up with the old ones.
            title->Top = like->Top;
            title->Height = like->Height;
        } else {
            title->Frame = copy.Frame;
            title->Font.Style = 1;
            title->Height = std::max(titleBand->Height, 20.0);
        }
        // This name is chosen after the cell is in the band, so both new memos are in the template
        // when it is picked.
        title->Name = UniqueDesignName(rep_.Report(), QStringLiteral("Memo"));
        title->Text = caption;
        title->WordWrap = false;
        title->HAlignment = TMemoView::HAlign::Center;
        title->VAlignment = TMemoView::VAlign::Center;
        title->Left = copy.Left;
        title->Width = copy.Width;
        titleBand->Add(std::move(title));
    });
    canvas_->Select(bandName, name);
    return band->FindObject(name);
}

// Band order is the order of Top: give the bands consecutive places in Order.
void TDesignerFrm::restack(TReportPage *, const std::vector<TReportBand *> &order)
{
    double top = 0;
    for (TReportBand *b : order) {
        b->Top = top;
        // 20 units of gap follow each band; e.g. heights 24 and 40 give tops 0 and 44, and a third
        // band starts at 104.
        top += b->Height + 20;
    }
}

TReportBand *TDesignerFrm::AddBand(TReportBand::Kind kind)
{
    TReportPage *p = page();
    // Drops the four-character class prefix, as Paste does, so the name starts with the bare kind.
    const QString name = UniqueDesignName(rep_.Report(), TReportBand::ClassNameOf(kind).mid(4));
    Modify(QStringLiteral("添加栏"), [p, kind, name] {
        std::vector<TReportBand *> order = p->SortedBands();
        auto at = order.begin();
        // Inserts after the last band whose kind value is not above the new one; e.g. adding kind
        // 2 to bands of kinds 0, 1, 3 puts it before the 3.
        for (auto it = order.begin(); it != order.end(); ++it)
            if (int((*it)->BandKind) <= int(kind))
                at = it + 1;
        // Added at top 0 with height 24. restack then gives every band, the new one included, its
        // place.
        order.insert(at, p->AddBand(kind, name, 0, 24));
        restack(p, order);
    });
    canvas_->Select(name);
    return p->FindBand(name);
}

void TDesignerFrm::MoveBand(int step)
{
    TReportBand *band = canvas_->SelectedBand();
    if (!band)
        return;
    TReportPage *p = page();
    std::vector<TReportBand *> order = p->SortedBands();
    const auto i = std::find(order.begin(), order.end(), band) - order.begin();
    const auto j = i + step;
    if (j < 0 || j >= int(order.size()))
        return;
    Modify(QStringLiteral("移动栏"), [p, &order, i, j] {
        std::swap(order[size_t(i)], order[size_t(j)]);
        restack(p, order);
    });
}

namespace DesignerFields {
// Callers pass objects listed in that band.
void EraseObject(TReportBand *band, const TReportObject *object)
{
    auto &objects = band->Objects;
    objects.erase(std::find_if(objects.begin(), objects.end(), [object](auto &o) { return o.get() == object; }));
}
} // namespace DesignerFields

// With objects selected only they are deleted and their bands stay. Only when no object is
// selected is the selected band removed, with everything in it.
void TDesignerFrm::DeleteSelected()
{
    TReportBand *band = canvas_->SelectedBand();
    const auto objects = canvas_->SelectedObjects();
    if (!band && objects.isEmpty())
        return;
    TReportPage *p = page();
    Modify(QStringLiteral("删除"), [p, band, &objects] {
        if (!objects.isEmpty()) {
            for (const auto &[b, o] : objects)
                DesignerFields::EraseObject(b, o);
        } else {
            p->Bands.erase(std::find_if(p->Bands.begin(), p->Bands.end(), [band](auto &b) { return b.get() == band; }));
        }
    });
    // After deleting objects their band stays selected; after deleting a band nothing is selected.
    canvas_->Select(!objects.isEmpty() && band ? band->Name : QString());
}

void TDesignerFrm::AlignSelected(Edge edge)
{
    const auto objects = canvas_->SelectedObjects();
    if (objects.size() < 2)
        return;
    // The last selected object is the anchor. E.g. for Right, with the anchor's right edge at 200,
    // an object 50 wide moves to left 150.
    const QRectF to = objects.last().second->Rect();
    Modify(QStringLiteral("对齐"), [&] {
        for (const auto &so : objects) {
            TReportObject *o = so.second;
            switch (edge) {
            case Edge::Left: o->Left = to.left(); break;
            case Edge::Right: o->Left = to.right() - o->Width; break;
            case Edge::Top: o->Top = to.top(); break;
            case Edge::Bottom: o->Top = to.bottom() - o->Height; break;
            }
            // Objects are kept at non-negative coordinates, so one larger than the anchor can end
            // up not flush with it.
            o->Left = std::max(0.0, o->Left);
            o->Top = std::max(0.0, o->Top);
        }
    });
}

void TDesignerFrm::SameSize(bool width, bool height)
{
    const auto objects = canvas_->SelectedObjects();
    if (objects.size() < 2)
        return;
    // Takes the size of the last selected object. The anchor itself is set to its own size, which
    // changes nothing.
    const QSizeF to = objects.last().second->Rect().size();
    Modify(width && !height ? QStringLiteral("同宽") : QStringLiteral("同高"), [&] {
        for (const auto &so : objects) {
            if (width)
                so.second->Width = to.width();
            if (height)
                so.second->Height = to.height();
        }
    });
}

void TDesignerFrm::CopySelected()
{
    const auto objects = canvas_->SelectedObjects();
    if (objects.isEmpty())
        return;
    // The XML holds the selected objects under one Objects element. Its Band attribute names the
    // first object's band, which Paste compares with its target.
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Objects"));
    writer.writeAttribute(QStringLiteral("Band"), objects.first().first->Name);
    for (const auto &so : objects)
        so.second->ToElement().Write(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    auto *mime = new QMimeData;
    mime->setData(ObjectsMime, xml);
    // The memo texts, one per line, also go on the clipboard as plain text for other programs.
    QStringList texts;
    for (const auto &so : objects)
        if (auto *m = dynamic_cast<const TMemoView *>(so.second))
            texts << m->Text;
    mime->setText(texts.join(QLatin1Char('\n')));
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
}

void TDesignerFrm::CutSelected()
{
    if (canvas_->SelectedObjects().isEmpty())
        return;
    // The copy happens before the delete, while the selection still exists. The delete alone is
    // the undo step.
    CopySelected();
    DeleteSelected();
}

bool TDesignerFrm::Paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    TReportBand *band = canvas_->SelectedBand();
    if (!band || !mime || !mime->hasFormat(ObjectsMime))
        return false;
    QXmlStreamReader reader(mime->data(ObjectsMime));
    TXmlElement root;
    // Only the first element is read. Its children are the objects, and names Create does not know
    // are skipped.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            root = TXmlElement::Read(reader);
            break;
        }
    std::vector<std::unique_ptr<TReportObject>> objects;
    for (const TXmlElement &e : root.Children)
        if (auto o = TReportObject::Create(e.Name)) {
            o->FromElement(e);
            objects.push_back(std::move(o));
        }
    if (objects.empty())
        return false;
    // Pasted back into the band it came from, onto its originals: a grid step
    // down and right. Into another band it keeps its place (its column).
    bool covers = false;
    // The grid-step shift applies only when the paste goes back into the band named in the
    // clipboard and some pasted object has the rect and class of an existing one there. One such
    // match shifts every pasted object.
    if (root.Attr(QStringLiteral("Band")) == band->Name)
        for (const auto &o : objects)
            for (const auto &mine : band->Objects)
                covers = covers || (mine->Rect() == o->Rect() && mine->ClassName() == o->ClassName());
    QList<TDesignCanvas::TItem> pasted;
    Modify(QStringLiteral("粘贴"), [&] {
        for (auto &o : objects) {
            o->Name = UniqueDesignName(rep_.Report(), o->ClassName().mid(4).chopped(4)); // TfrxMemoView -> Memo
            if (covers) {
                o->Left += TDesignCanvas::GridStep;
                o->Top += TDesignCanvas::GridStep;
            }
            // Records each pasted object under its new unique name, so they end up as the
            // selection.
            pasted.append({band->Name, o->Name});
            band->Add(std::move(o));
        }
    });
    canvas_->SelectItems(pasted);
    return true;
}

void TDesignerFrm::DeleteColumn()
{
    const TReportObject *current = canvas_->SelectedObject();
    if (!current)
        return;
    // The column is the current object's horizontal span.
    const double left = current->Left, right = current->Left + current->Width, width = current->Width;
    TReportPage *p = page();
    Modify(QStringLiteral("删除列"), [&] {
        for (const auto &band : p->Bands) {
            std::vector<const TReportObject *> gone;
            for (const auto &o : band->Objects) {
                const double mid = o->Left + o->Width / 2;
                // A cell of the column: centred in its span and not much wider
                // (a heading across several columns stays).
                if (mid > left && mid < right && o->Width <= width * 1.5 + 2)
                    gone.push_back(o.get());
                else if (o->Left >= right - 2)
                    o->Left = std::max(0.0, o->Left - width);
            }
            // Erased after the scan, since erasing while iterating the band's objects would
            // invalidate the loop.
            for (const TReportObject *o : gone)
                DesignerFields::EraseObject(band.get(), o);
        }
    });
    // The deleted cells may include the selection, so only the band stays selected.
    canvas_->Select(canvas_->SelectedBand() ? canvas_->SelectedBand()->Name : QString());
}

TPageLayout TDesignerFrm::PageLayout()
{
    const TReportPage *p = page();
    return {p->PaperWidth, p->PaperHeight, p->Landscape, p->LeftMargin, p->RightMargin, p->TopMargin, p->BottomMargin};
}

namespace DesignerPage {

void Put(TReportPage &p, const TPageLayout &layout)
{
    // The paper is set before the margins.
    p.SetPaper(layout.PaperWidth, layout.PaperHeight, layout.Landscape);
    p.LeftMargin = layout.LeftMargin;
    p.RightMargin = layout.RightMargin;
    p.TopMargin = layout.TopMargin;
    p.BottomMargin = layout.BottomMargin;
}

} // namespace DesignerPage

void TDesignerFrm::SetPageLayout(const TPageLayout &layout)
{
    Modify(QStringLiteral("页面设置"), [&] { DesignerPage::Put(*page(), layout); });
}

bool TDesignerFrm::ChangePageLayout(const TPageLayout &layout)
{
    // A scratch page measures the content area the new layout leaves, without touching the
    // template.
    TReportPage probe;
    DesignerPage::Put(probe, layout);
    const QSizeF room = probe.ContentRect().size();
    const QStringList outside = TPageFit::ObjectsOutside(*page(), room);
    bool scale = false;
    if (!outside.isEmpty()) {
        // Nothing may end up where it cannot be printed or reached unnoticed.
        QStringList shown = outside.mid(0, 12);
        if (outside.size() > shown.size())
            shown << QStringLiteral("... (共 %1 个)").arg(outside.size());
        const QString text = QStringLiteral("下列对象在新的页面之外, 打印时会被截掉:\r\n%1\r\n\r\n"
                                            "是否把版面按比例缩放到新的页面?\r\n"
                                            "(选\"否\"保持原样, 选\"取消\"不修改页面)")
                                 .arg(shown.join(QStringLiteral("\r\n")));
        switch (AskYesNoCancel(text)) {
        case TMessageSink::Answer::Yes: scale = true; break;
        case TMessageSink::Answer::No: break;
        // Cancel keeps the old page and returns false; Yes and No both apply the new layout.
        case TMessageSink::Answer::Cancel: return false;
        }
    }
    // Layout and scaling are one change, so one undo restores both.
    Modify(QStringLiteral("页面设置"), [&] {
        DesignerPage::Put(*page(), layout);
        if (scale)
            TPageFit::Scale(*page(), TPageFit::FitFactor(*page()));
    });
    return true;
}

void TDesignerFrm::PageSetup()
{
    TDesignPageDlg dlg(PageLayout(), this);
    if (dlg.exec() == QDialog::Accepted)
        ChangePageLayout(dlg.Layout());
}

void TDesignerFrm::FitPage()
{
    const double paper = page()->PaperSizeUnits().width();
    // The viewport width less the canvas margin on both sides and the vertical scroll bar. E.g. a
    // 900-pixel viewport, a margin of 20 and a 17-pixel bar leave 843, so a paper 794 units wide
    // zooms to about 1.06.
    const int room = scroll_->viewport()->width() - 2 * TDesignCanvas::Margin - scroll_->verticalScrollBar()->sizeHint().width();
    // A page of no width or a viewport with 50 pixels or less of room leaves the zoom as it is.
    if (paper > 0 && room > 50)
        canvas_->SetZoom(room / paper);
}

bool TDesignerFrm::OpenFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowMsg(QStringLiteral("无法打开文件 %1.").arg(fileName));
        return false;
    }
    const QByteArray data = f.readAll();
    try {
        TReportTemplate probe; // a file that is not a template leaves the current one untouched
        // A file that does not load as a template raises EReportError here and changes nothing.
        probe.LoadFromXml(data);
    } catch (const EReportError &e) {
        ShowMsg(e.Message());
        return false;
    }
    TReportTemplate &report = rep_.Report();
    // Loading goes through Modify, so opening a file is one undo step and marks the template as
    // changed until Save.
    Modify(QStringLiteral("打开"), [this, &report, &data] {
        const int tag = report.Tag;
        report.LoadFromXml(data);
        // Tag survives the load, as it does in applyXml.
        report.Tag = tag;
        // The old page is gone: the canvas draws and measures the new one
        // before anything (the undo step, the refresh) asks it again.
        canvas_->SetPage(page());
    });
    return true;
}

bool TDesignerFrm::SaveAsFile(const QString &fileName)
{
    try {
        // Writing a file leaves the undo stack's clean state alone, so closing still asks to save
        // the template.
        rep_.Report().SaveToFile(fileName);
    } catch (const EReportError &e) {
        ShowMsg(e.Message());
        return false;
    }
    status_->setText(QStringLiteral("已另存为 %1").arg(fileName));
    return true;
}

void TDesignerFrm::openClicked()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(), FileFilter);
    if (!file.isEmpty())
        OpenFile(file);
}

void TDesignerFrm::saveAsClicked()
{
    QFileDialog dlg(this, QStringLiteral("另存为"), QString(), FileFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".fr3".
    dlg.setDefaultSuffix(QStringLiteral("fr3"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        SaveAsFile(dlg.selectedFiles().constFirst());
}

void TDesignerFrm::Save()
{
    // A database error reaches the application's error handler; the designer stays open.
    rep_.SaveTemplate();
    // The current undo index becomes the saved state: undoing past it makes the template count as
    // changed again.
    undo_.setClean();
    status_->setText(QStringLiteral("模板已保存 (%1)").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

void TDesignerFrm::reject()
{
    // Escape, the window's close button and the 关闭 command all come here. Only unsaved changes
    // ask, and Cancel keeps the designer open.
    if (!undo_.isClean()) {
        switch (AskYesNoCancel(QStringLiteral("模板已修改, 是否保存?"))) {
        case TMessageSink::Answer::Yes: Save(); break;
        case TMessageSink::Answer::No: break;
        case TMessageSink::Answer::Cancel: return;
        }
    }
    QDialog::reject();
}

void TDesignerFrm::Preview()
{
    // Each rendered item that was cut names its source object. The set keeps each name once,
    // however many pages cut it.
    const TRenderedPages pages = rep_.Render();
    // Texts cut in the preview are marked on the canvas and named above it.
    QSet<QString> cut;
    for (const TRenderedPage &page : pages)
        for (const TDrawItem &item : page.Items)
            if (item.Cut)
                cut.insert(item.Source);
    canvas_->SetOverflowing(cut);
    // These warnings last until the next refresh, which rebuilds the label from the page warnings
    // only.
    QStringList warnings = pageWarnings();
    QStringList names(cut.begin(), cut.end());
    names.sort();
    for (const QString &name : names)
        warnings << QStringLiteral("%1: 文本放不下, 打印时被截断 (加宽或加高文本框, 或调整字体)").arg(name);
    warnings_->setText(warnings.join(QLatin1Char('\n')));
    warnings_->setVisible(!warnings.isEmpty());
    if (preview_)
        preview_->close();
    preview_ = new TDesignPreviewDlg(pages, rep_.RenderErrors(), this);
    // open shows the preview window-modal and returns at once.
    preview_->open();
}
