/*
 * Edits the job's current template through one dialog: the canvas and the property panel hand
 * every edit to Modify, which saves the template to XML before and after the change and pushes the
 * pair onto the undo stack, so undo and redo reload whole snapshots through applyXml. Canvas drags
 * work differently: BeginDrag keeps the starting XML and EndDrag pushes one step for the whole
 * drag. After each change, refresh resizes the canvas, shows the template's warnings and refills
 * the property panel. All band and object edits go through page(), which makes sure a first page
 * exists.
 */
#include "reports/ui/DesignerFrm.h"

#include "data/MessageSink.h"
#include "reports/Rep.h"
#include "reports/engine/BarcodeView.h"
#include "reports/engine/LineView.h"
#include "reports/engine/MemoView.h"
#include "reports/engine/PictureView.h"
#include "reports/engine/ShapeView.h"
#include "reports/ui/DesignNames.h"
#include "reports/ui/DesignPreviewDlg.h"
#include "reports/ui/DesignPropPanel.h"
#include "reports/ui/DesignSnapshotCmd.h"
#include "reports/ui/TopMostGuard.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

const QString TDesignerFrm::FileFilter = QStringLiteral("Fr3文件 (*.Fr3 *.fr3);;所有文件 (*)");

TDesignerFrm::TDesignerFrm(TRep &rep, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), rep_(rep)
{
    setObjectName(QStringLiteral("DesignerFrm"));
    setWindowTitle(QStringLiteral("设计"));
    // Called before the canvas and the panel are built, so the template already has a page for
    // SetPage and for the band commands.
    page(); // a new template row has no page yet

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    warnings_ = new QLabel(this);
    warnings_->setObjectName(QStringLiteral("Warnings"));
    warnings_->setWordWrap(true);
    warnings_->setStyleSheet(QStringLiteral("QLabel{color:#a00000;padding:4px;}"));
    warnings_->hide();
    layout->addWidget(warnings_);
    auto *split = new QSplitter(this);
    layout->addWidget(split, 1);
    auto *scroll = new QScrollArea(split);
    canvas_ = new TDesignCanvas(scroll);
    scroll->setWidget(canvas_);
    scroll->setBackgroundRole(QPalette::Dark);
    props_ = new TDesignPropPanel(rep_.Data(), split);
    split->addWidget(scroll);
    split->addWidget(props_);
    split->setStretchFactor(0, 1);

    canvas_->Modify = [this](const QString &text, const std::function<void()> &change) { Modify(text, change); };
    // The snapshot from the start of a drag is compared in EndDrag, so a drag that ends where it
    // started adds no undo step.
    canvas_->BeginDrag = [this] { dragBefore_ = rep_.Report().SaveToXml(); };
    canvas_->EndDrag = [this](const QString &text) {
        QByteArray after = rep_.Report().SaveToXml();
        if (after != dragBefore_)
            undo_.push(new TDesignSnapshotCmd(text, dragBefore_, after, [this](const QByteArray &x) { applyXml(x); }));
        // Cleared so that the next drag starts from its own snapshot.
        dragBefore_.clear();
    };
    canvas_->Place = [this](TReportBand *band, QPointF pos) { placeClicked(band, pos); };
    canvas_->DeleteSelected = [this] { DeleteSelected(); };
    props_->Modify = [this](const QString &text, const std::function<void()> &change, const QString &key) {
        Modify(text, change, key);
    };
    // The panel is refilled on each selection change as well as after each Modify through refresh.
    connect(canvas_, &TDesignCanvas::SelectionChanged, this,
            [this] { props_->Refresh(canvas_->SelectedBand(), canvas_->SelectedObject()); });

    buildToolBar(bar);
    canvas_->SetPage(page());
    refresh();
    resize(1100, 760);
}

TDesignerFrm::~TDesignerFrm() = default;

void TDesignerFrm::Run(TRep &rep, QWidget *parent, const std::function<void(TDesignerFrm &)> &body)
{
    // Declared before the dialog, so it is destroyed after it. The lowered stay-on-top windows are
    // raised again only once the designer is gone, also when Body throws.
    TTopMostGuard normalWindows;
    TDesignerFrm frm(rep, parent);
    body(frm);
}

TReportPage *TDesignerFrm::page()
{
    TReportTemplate &report = rep_.Report();
    // A template with no pages gets one here, and callers always get the first page, so the
    // designer works only on that page.
    if (report.Pages.empty())
        report.AddPage();
    return report.Pages.front().get();
}

void TDesignerFrm::buildToolBar(QToolBar *bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("打开")), &QAction::triggered, this, &TDesignerFrm::openClicked);
    connect(bar->addAction(QStringLiteral("保存")), &QAction::triggered, this, &TDesignerFrm::Save);
    connect(bar->addAction(QStringLiteral("另存为")), &QAction::triggered, this, &TDesignerFrm::saveAsClicked);
    bar->addSeparator();
    // Own actions: the stack's would add the step's name to the short captions.
    auto *undo = new QAction(QStringLiteral("撤销"), this);
    undo->setShortcut(QKeySequence::Undo);
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, &undo_, &QUndoStack::undo);
    // The enabled state follows the stack, so both actions start disabled and turn on once there
    // is a step to undo or redo.
    connect(&undo_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    auto *redo = new QAction(QStringLiteral("重做"), this);
    redo->setShortcut(QKeySequence::Redo);
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, &undo_, &QUndoStack::redo);
    connect(&undo_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    const QPair<QString, TDesignCanvas::Tool> tools[] = {
        {QStringLiteral("选择"), TDesignCanvas::Tool::Select}, {QStringLiteral("备注"), TDesignCanvas::Tool::Memo},
        {QStringLiteral("线条"), TDesignCanvas::Tool::Line},   {QStringLiteral("矩形"), TDesignCanvas::Tool::Rect},
        {QStringLiteral("图片"), TDesignCanvas::Tool::Picture}, {QStringLiteral("条码"), TDesignCanvas::Tool::Barcode}};
    for (const auto &t : tools) {
        const TDesignCanvas::Tool tool = t.second;
        // tool is copied into the lambda, so each button keeps its own tool.
        connect(bar->addAction(t.first), &QAction::triggered, this, [this, tool] { canvas_->SetTool(tool); });
    }
    bar->addSeparator();
    auto *bandMenu = new QMenu(this);
    // Adds one menu entry for each band kind from the first enum value up to PageFooter, and each
    // entry adds a band of that kind.
    for (int k = 0; k <= int(TReportBand::Kind::PageFooter); ++k) {
        const auto kind = TReportBand::Kind(k);
        connect(bandMenu->addAction(BandKindCaption(kind)), &QAction::triggered, this, [this, kind] { AddBand(kind); });
    }
    QAction *addBand = bar->addAction(QStringLiteral("添加栏"));
    addBand->setMenu(bandMenu);
    // InstantPopup opens the band menu on a plain click, since the action itself has no handler.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(addBand)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addAction(QStringLiteral("上移"), this, [this] { MoveBand(-1); });
    bar->addAction(QStringLiteral("下移"), this, [this] { MoveBand(1); });
    QAction *del = bar->addAction(QStringLiteral("删除"), this, &TDesignerFrm::DeleteSelected);
    del->setShortcut(QKeySequence::Delete);
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bar->addSeparator();
    connect(bar->addAction(QStringLiteral("预览")), &QAction::triggered, this, &TDesignerFrm::Preview);
}

QAction *TDesignerFrm::Action(const QString &caption) const
{
    // Searches every QAction child of the dialog, including the toolbar actions and the undo and
    // redo actions, and returns the first one whose caption matches. Returns null when none
    // matches.
    for (QAction *a : findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void TDesignerFrm::Modify(const QString &text, const std::function<void()> &change, const QString &mergeKey)
{
    // The undo step stores the XML of the whole template before and after the change. Comparing
    // the two means a change that alters nothing, such as setting a value it already had, adds no
    // step.
    const QByteArray before = rep_.Report().SaveToXml();
    change();
    QByteArray after = rep_.Report().SaveToXml();
    if (after != before)
        undo_.push(new TDesignSnapshotCmd(text, before, std::move(after), [this](const QByteArray &x) { applyXml(x); },
                                          mergeKey));
    // Runs even when nothing changed, so the canvas and the panel always show the template as it
    // is after Change.
    refresh();
}

void TDesignerFrm::applyXml(const QByteArray &xml)
{
    TReportTemplate &report = rep_.Report();
    // Tag is kept across the load, so reloading a snapshot does not change the template's number.
    const int tag = report.Tag;
    report.LoadFromXml(xml);
    report.Tag = tag;
    // The page is fetched again after loading instead of being kept, and the canvas is pointed at
    // it.
    canvas_->SetPage(page());
    refresh();
}

void TDesignerFrm::refresh()
{
    const QStringList &warnings = rep_.Report().Warnings;
    warnings_->setText(warnings.join(QLatin1Char('\n')));
    warnings_->setVisible(!warnings.isEmpty());
    // The canvas size follows the bands. Resizing it to its size hint lets the scroll area show
    // the whole page after bands are added or resized.
    canvas_->updateGeometry();
    canvas_->resize(canvas_->sizeHint());
    canvas_->update();
    props_->Refresh(canvas_->SelectedBand(), canvas_->SelectedObject());
}

TReportObject *TDesignerFrm::PlaceObject(TDesignCanvas::Tool tool, const QString &bandName, QPointF pos,
                                         const QString &pictureFile)
{
    TReportBand *band = page()->FindBand(bandName);
    // Nothing is placed on an unknown band name or with the select tool.
    if (!band || tool == TDesignCanvas::Tool::Select)
        return nullptr;
    std::unique_ptr<TReportObject> object;
    QString base;
    // This default size is used by the memo; the other tools set their own below.
    QSizeF size(120, 20);
    switch (tool) {
    case TDesignCanvas::Tool::Memo: {
        auto memo = std::make_unique<TMemoView>();
        memo->Text = QStringLiteral("备注");
        object = std::move(memo);
        base = QStringLiteral("Memo");
        break;
    }
    case TDesignCanvas::Tool::Line:
        object = std::make_unique<TLineView>();
        base = QStringLiteral("Line");
        // A line is 120 wide and has no height.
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
        // ImageData is filled inside the same condition. A file that cannot be opened, or bytes
        // that are not an image, show a message and place nothing.
        if (!f.open(QIODevice::ReadOnly) || QImage::fromData(picture->ImageData = f.readAll()).isNull()) {
            ShowMsg(QStringLiteral("无法读取图片文件 %1.").arg(pictureFile));
            return nullptr;
        }
        const QImage img = picture->Image();
        // The picture is scaled up or down to fit 200 by 100 with its aspect ratio kept: a 50×20
        // image becomes 200×80 and a 400×100 image becomes 200×50.
        size = QSizeF(img.width(), img.height()).scaled(QSizeF(200, 100), Qt::KeepAspectRatio);
        object = std::move(picture);
        base = QStringLiteral("Picture");
        break;
    }
    case TDesignCanvas::Tool::Barcode: {
        auto bar = std::make_unique<TBarcodeView>();
        bar->Text = QStringLiteral("12345678");
        object = std::move(bar);
        base = QStringLiteral("BarCode");
        size = QSizeF(160, 50);
        break;
    }
    case TDesignCanvas::Tool::Select:
        return nullptr;
    }
    object->Name = UniqueDesignName(rep_.Report(), base);
    // The position is rounded to whole units; the size is used exactly as set.
    object->Left = std::round(pos.x());
    object->Top = std::round(pos.y());
    object->Width = size.width();
    object->Height = size.height();
    // The name is copied before the move, because object is empty once the lambda has handed it to
    // the band.
    const QString name = object->Name;
    Modify(QStringLiteral("放置"), [&] { band->Add(std::move(object)); });
    canvas_->Select(bandName, name);
    // Looked up again after Modify, so the returned pointer is the object that the band now owns.
    return band->FindObject(name);
}

void TDesignerFrm::placeClicked(TReportBand *band, QPointF pos)
{
    QString pictureFile;
    // Only the picture tool asks for a file, and cancelling that dialog leaves the click without
    // effect.
    if (canvas_->CurrentTool() == TDesignCanvas::Tool::Picture) {
        pictureFile = QFileDialog::getOpenFileName(this, QStringLiteral("图片"), QString(),
                                                   QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp);;所有文件 (*)"));
        if (pictureFile.isEmpty())
            return;
    }
    PlaceObject(canvas_->CurrentTool(), band->Name, pos, pictureFile);
}

// Band order is the order of Top: give the bands consecutive places in Order.
void TDesignerFrm::restack(TReportPage *, const std::vector<TReportBand *> &order)
{
    // Tops start at 0, and each band is placed 20 below the end of the one before it: with heights
    // 24 and 50 for the first two bands, three bands get tops 0, 44 and 114.
    double top = 0;
    for (TReportBand *b : order) {
        b->Top = top;
        top += b->Height + 20;
    }
}

TReportBand *TDesignerFrm::AddBand(TReportBand::Kind kind)
{
    TReportPage *p = page();
    // The band's base name is its class name without its first four characters.
    const QString name = UniqueDesignName(rep_.Report(), TReportBand::ClassNameOf(kind).mid(4));
    Modify(QStringLiteral("添加栏"), [p, kind, name] {
        std::vector<TReportBand *> order = p->SortedBands();
        auto at = order.begin();
        // at ends up just after the last band whose kind is not later than the new one. With
        // sorted kinds 0, 2, 2, 5, a new kind-2 band goes in at index 3; when no such band exists,
        // it goes first.
        for (auto it = order.begin(); it != order.end(); ++it)
            if (int((*it)->BandKind) <= int(kind))
                at = it + 1;
        // The band is added with top 0 and height 24, and restack then gives it its real top.
        order.insert(at, p->AddBand(kind, name, 0, 24));
        restack(p, order);
    });
    // Selected by name after Modify, because the band exists only once the change has run.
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
    // Indexes are positions in the list sorted by Top. Moving the first band up or the last band
    // down returns without adding a step.
    const auto i = std::find(order.begin(), order.end(), band) - order.begin();
    const auto j = i + step;
    if (j < 0 || j >= int(order.size()))
        return;
    // order is captured by reference, which works because Modify runs the lambda before it
    // returns, while order is still alive.
    Modify(QStringLiteral("移动栏"), [p, &order, i, j] {
        std::swap(order[size_t(i)], order[size_t(j)]);
        restack(p, order);
    });
}

void TDesignerFrm::DeleteSelected()
{
    TReportBand *band = canvas_->SelectedBand();
    if (!band)
        return;
    TReportObject *object = canvas_->SelectedObject();
    TReportPage *p = page();
    // band and object are pointers taken from the canvas before the change. The lambda erases the
    // single entry that owns the chosen one.
    Modify(QStringLiteral("删除"), [p, band, object] {
        if (object) {
            auto &objects = band->Objects;
            objects.erase(std::find_if(objects.begin(), objects.end(), [object](auto &o) { return o.get() == object; }));
        } else {
            p->Bands.erase(std::find_if(p->Bands.begin(), p->Bands.end(), [band](auto &b) { return b.get() == band; }));
        }
    });
    // After deleting an object, its band stays selected; after deleting a band, the selection is
    // cleared.
    canvas_->Select(object ? band->Name : QString());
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
        // Parsing into a throwaway template first means an EReportError is shown while the current
        // template stays as it was.
        TReportTemplate probe; // a file that is not a template leaves the current one untouched
        probe.LoadFromXml(data);
    } catch (const EReportError &e) {
        ShowMsg(e.Message());
        return false;
    }
    TReportTemplate &report = rep_.Report();
    // Loading goes through Modify, so opening a file is one undo step, and undoing it brings the
    // previous template back.
    Modify(QStringLiteral("打开"), [&report, &data] {
        const int tag = report.Tag;
        report.LoadFromXml(data);
        report.Tag = tag;
    });
    // After Modify's refresh, the canvas is pointed at the page of the loaded template.
    canvas_->SetPage(page());
    return true;
}

bool TDesignerFrm::SaveAsFile(const QString &fileName)
{
    try {
        rep_.Report().SaveToFile(fileName);
    } catch (const EReportError &e) {
        ShowMsg(e.Message());
        // Errors are shown in a message and reported as false instead of being thrown on.
        return false;
    }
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
    dlg.setDefaultSuffix(QStringLiteral("fr3"));
    // The default suffix adds .fr3 when the chosen name has none.
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        SaveAsFile(dlg.selectedFiles().constFirst());
}

void TDesignerFrm::Save()
{
    // A database error reaches the application's error handler; the designer stays open.
    rep_.SaveTemplate();
    // Marks the current state as saved. This line is reached only when SaveTemplate returns, so a
    // throw leaves the stack marked as modified.
    undo_.setClean();
}

void TDesignerFrm::reject()
{
    // The question is asked only when the stack is not at its clean state, and the dialog closes
    // whatever the answer is.
    if (!undo_.isClean() && AskYesNo(QStringLiteral("模板已修改, 是否保存?")))
        Save();
    QDialog::reject();
}

void TDesignerFrm::Preview()
{
    // The template is rendered before the old preview closes. preview_ is a QPointer, so it is
    // null once an earlier dialog has been deleted.
    const TRenderedPages pages = rep_.Render();
    if (preview_)
        preview_->close();
    preview_ = new TDesignPreviewDlg(pages, rep_.RenderErrors(), this);
    // open() shows the preview as a window-modal dialog and returns at once.
    preview_->open();
}
