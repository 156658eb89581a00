/*
 * Shows a job's prepared pages one at a time in a scroll area, with toolbar commands for printing,
 * exporting, zooming and moving between pages. TPreviewPage holds a pointer into the form's pages_
 * and is sized to the page times the scale, and updatePage is the one place that syncs the page
 * box and hands the current page and Scale() to it. Zoom mode and percent are also written to
 * namespace variables, so the next preview in the session opens at the last chosen zoom. The
 * fitting zooms are recomputed whenever the window or the scroll viewport is resized. Every export
 * goes through exportAs, which asks for a file name, adds an extension and reports a failed write.
 */
#include "print/ui/PreviewFrm.h"

#include "data/MessageSink.h"
#include "print/Rep.h"
#include "print/engine/ReportPainter.h"
#include "print/ui/PreviewExport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPainter>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

// The page on screen: paper on the grey of the scroll area.
class TPreviewPage : public QWidget {
public:
    explicit TPreviewPage(QWidget *parent) : QWidget(parent) {}

    // The fixed size is the page size times the scale, so the scroll area grows around it; for
    // example a 600x800 page at 1.5 becomes 900x1200. A null page collapses the widget to 0x0. The
    // page must stay alive as long as the widget shows it; the form passes elements of its own
    // pages_.
    void SetPage(const TRenderedPage *page, double scale)
    {
        page_ = page;
        scale_ = scale;
        const QSizeF size = page ? page->Size * scale : QSizeF(0, 0);
        setFixedSize(size.toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // White is filled before the null check, so an empty widget is still blank paper rather
        // than showing garbage.
        painter.fillRect(rect(), Qt::white);
        if (!page_)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // PaintPage maps the page onto the whole widget rect, so the zoom reaches the drawing only
        // through the widget size set in SetPage.
        TReportPainter::PaintPage(painter, *page_, QRectF(rect()));
    }

private:
    const TRenderedPage *page_ = nullptr;
    double scale_ = 1;
};

namespace PreviewLayout {
constexpr int PageMargin = 24; // grey around the paper
// Percent items of the zoom box; in the box they follow the two fitting items, so a step's box
// index is its position here plus 2.
const int ZoomSteps[] = {50, 75, 100, 150, 200};
// The zoom the operator chose last, for the next preview.
TPreviewFrm::ZoomMode LastZoomMode = TPreviewFrm::ZoomMode::FitWidth;
int LastZoomPercent = 100;

// Walks up from the opener through its parents; if any window on the way stays on top, the preview
// must too, or that window would cover it.
bool OpenerStaysOnTop(const QWidget *opener)
{
    for (const QWidget *w = opener; w; w = w->parentWidget())
        if (w->isWindow() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}
} // namespace PreviewLayout

using namespace PreviewLayout;

// pages_ is taken from rep.Prepared() here, so the job must already be prepared when the form is
// built.
TPreviewFrm::TPreviewFrm(TRep &rep, QWidget *parent)
    : TaFrm(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                        | (OpenerStaysOnTop(parent) ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      rep_(rep), pages_(rep.Prepared()), zoomMode_(LastZoomMode), zoomPercent_(LastZoomPercent)
{
    setObjectName(QStringLiteral("PreviewFrm"));
    setWindowTitle(QStringLiteral("打印预览"));
    // Placement is done in showEvent below instead.
    PlaceNearCursorOnShow = false;
    resize(900, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("打印"), this, &TPreviewFrm::Print);
    bar->addSeparator();
    bar->addAction(QStringLiteral("导出PDF"), this, [this] {
        exportAs(QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("pdf"),
                 [this](const QString &f) { return ExportPdf(f); });
    });
    bar->addAction(QStringLiteral("导出图片"), this, [this] {
        exportAs(QStringLiteral("PNG图片 (*.png);;JPEG图片 (*.jpg)"), QStringLiteral("png"),
                 [this](const QString &f) { return !ExportImages(f).isEmpty(); });
    });
    // One sheet with the pages one after the other; the arrow offers a sheet per page.
    QAction *excel = bar->addAction(QStringLiteral("导出Excel"), this, [this] {
        exportAs(QStringLiteral("Excel文件 (*.xlsx)"), QStringLiteral("xlsx"),
                 [this](const QString &f) { return ExportXlsx(f); });
    });
    auto *excelMenu = new QMenu(this);
    excelMenu->addAction(QStringLiteral("导出Excel(每页一个工作表)"), this, [this] {
        exportAs(QStringLiteral("Excel文件 (*.xlsx)"), QStringLiteral("xlsx"),
                 [this](const QString &f) { return ExportXlsx(f, true); });
    });
    excel->setMenu(excelMenu);
    // With the menu attached and MenuButtonPopup, clicking the button itself runs the single-sheet
    // export, while the arrow opens the per-page variant.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(excel)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addAction(QStringLiteral("导出ODT"), this, [this] {
        exportAs(QStringLiteral("ODT文档 (*.odt)"), QStringLiteral("odt"),
                 [this](const QString &f) { return ExportOdt(f); });
    });
    bar->addSeparator();
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox_->addItem(QStringLiteral("适合宽度"));
    zoomBox_->addItem(QStringLiteral("整页"));
    for (int z : ZoomSteps)
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    bar->addWidget(zoomBox_);
    // activated is emitted only on a user choice, so SetZoom's own setCurrentIndex does not call
    // back into this handler.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            SetZoom(ZoomMode::FitWidth);
        else if (index == 1)
            SetZoom(ZoomMode::FitPage);
        else
            SetZoom(ZoomMode::Percent, zoomBox_->itemData(index).toInt());
    });
    bar->addSeparator();
    bar->addAction(QStringLiteral("首页"), this, &TPreviewFrm::FirstPage);
    bar->addAction(QStringLiteral("上页"), this, &TPreviewFrm::PriorPage);
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("PageBox"));
    // The range is at least 1..1, so an empty job still has a valid value in the box.
    pageBox_->setRange(1, std::max(1, PageCount()));
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(QStringLiteral(" / %1 ").arg(PageCount()), bar);
    bar->addWidget(pageCount_);
    // The box is 1-based and page_ is 0-based. updatePage blocks this signal while it sets the
    // box, so the two never loop.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int n) { SetPageIndex(n - 1); });
    bar->addAction(QStringLiteral("下页"), this, &TPreviewFrm::NextPage);
    bar->addAction(QStringLiteral("末页"), this, &TPreviewFrm::LastPage);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);
    layout->addWidget(bar);

    errors_ = new QLabel(this);
    errors_->setObjectName(QStringLiteral("Errors"));
    errors_->setWordWrap(true);
    errors_->setStyleSheet(QStringLiteral("QLabel{color:#a00000;padding:4px;}"));
    errors_->setText(rep.RenderErrors().join(QLatin1Char('\n')));
    // The error label only takes space when rendering reported problems.
    errors_->setVisible(!rep.RenderErrors().isEmpty());
    layout->addWidget(errors_);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The holder's margins make the grey border around the paper. setWidgetResizable lets the
    // holder fill the viewport, so a small page sits centred at the top.
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
    view_ = new TPreviewPage(holder);
    holderLayout->addWidget(view_, 0, Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(holder);
    scroll_->setWidgetResizable(true);
    layout->addWidget(scroll_, 1);
    // The fitting zooms follow the viewport, which gets its size after the window's.
    scroll_->viewport()->installEventFilter(this);

    // Applies the remembered zoom and shows the first page. The viewport has no final size yet, so
    // a fitting zoom is corrected by the later resize events.
    SetZoom(zoomMode_, zoomPercent_);
}

bool TPreviewFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the fitting modes depend on the viewport size; a fixed percent ignores resizes.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && zoomMode_ != ZoomMode::Percent)
        updatePage();
    return TaFrm::eventFilter(watched, event);
}

void TPreviewFrm::showEvent(QShowEvent *event)
{
    TaFrm::showEvent(event);
    // On the opener's screen, whole: never larger than the screen, the title bar never above it.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // frameExtra is the title bar and borders. The client size is capped so that the whole
        // frame fits: with 1280x720 available and a 16x39 frame, a 900x700 window becomes 900x681.
        const QSize frameExtra = frameGeometry().size() - geometry().size();
        const QSize size = this->size().boundedTo(avail.size() - frameExtra);
        if (size != this->size())
            resize(size);
        QRect frame(frameGeometry().topLeft(), size + frameExtra);
        // The frame is centred only when it does not already fit where it is. The max calls keep
        // the top and left edges on screen, so the title bar stays reachable.
        if (!avail.contains(frame)) {
            frame.moveCenter(avail.center());
            frame.moveTop(std::max(frame.top(), avail.top()));
            frame.moveLeft(std::max(frame.left(), avail.left()));
            move(frame.topLeft());
        }
    }
    raise();
    activateWindow();
}

void TPreviewFrm::SetPageIndex(int index)
{
    if (pages_.isEmpty())
        return;
    // Out-of-range requests are clamped: with 5 pages, NextPage on the last page asks for index 5
    // and stays at 4.
    index = std::clamp(index, 0, PageCount() - 1);
    // The page box is compared too, so a repeated request still resyncs the box if it shows
    // another number.
    if (index == page_ && pageBox_->value() == index + 1)
        return;
    page_ = index;
    updatePage();
}

void TPreviewFrm::SetZoom(ZoomMode mode, int percent)
{
    zoomMode_ = mode;
    // The percent is stored even in fitting modes, and the default is 100. Choosing FitWidth after
    // 150% therefore resets the remembered percent to 100.
    zoomPercent_ = std::clamp(percent, 10, 800);
    LastZoomMode = zoomMode_;
    LastZoomPercent = zoomPercent_;
    const int item = mode == ZoomMode::FitWidth ? 0
                     : mode == ZoomMode::FitPage ? 1
                                                 : zoomBox_->findData(zoomPercent_);
    if (item >= 0)
        zoomBox_->setCurrentIndex(item);
    updatePage();
}

double TPreviewFrm::Scale() const
{
    // With no pages there is nothing to fit, so the stored percent is used.
    if (zoomMode_ == ZoomMode::Percent || pages_.isEmpty())
        return zoomPercent_ / 100.0;
    const QSizeF page = pages_[page_].Size;
    // Example: with a 900x700 viewport, room is 852x652. With a 17-pixel scroll bar, FitWidth on a
    // 595-wide page gives (852-17)/595 ≈ 1.40. FitPage on a 595x842 page gives min(1.43, 0.77) =
    // 0.77. Both are kept at 0.05 or more.
    const QSize room = scroll_->viewport()->size() - QSize(2 * PageMargin, 2 * PageMargin);
    // Leave room for the vertical scroll bar a wide page brings.
    const double byWidth = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / page.width();
    if (zoomMode_ == ZoomMode::FitWidth)
        return std::max(0.05, byWidth);
    return std::max(0.05, std::min(room.width() / page.width(), room.height() / page.height()));
}

void TPreviewFrm::updatePage()
{
    // Without the blocker, setValue would fire valueChanged, which calls SetPageIndex again.
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page_ + 1);
    view_->SetPage(pages_.isEmpty() ? nullptr : &pages_[page_], Scale());
}

void TPreviewFrm::resizeEvent(QResizeEvent *event)
{
    TaFrm::resizeEvent(event);
    // The window size feeds Scale() only in the fitting modes.
    if (zoomMode_ != ZoomMode::Percent)
        updatePage();
}

QStringList TPreviewFrm::Errors() const { return rep_.RenderErrors(); }

bool TPreviewFrm::ExportPdf(const QString &fileName)
{
    return TReportPainter::SavePdf(pages_, fileName);
}

QStringList TPreviewFrm::ExportImages(const QString &fileName) { return TReportPainter::SaveImages(pages_, fileName); }

bool TPreviewFrm::ExportXlsx(const QString &fileName, bool sheetPerPage)
{
    // An empty job reports failure without calling the writer.
    if (pages_.isEmpty())
        return false;
    try {
        TPreviewExport::SaveXlsx(pages_, fileName, sheetPerPage);
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

bool TPreviewFrm::ExportOdt(const QString &fileName) { return TPreviewExport::SaveOdt(pages_, fileName); }

void TPreviewFrm::Print()
{
    if (pages_.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The range stays 0..0 for print ranges other than PageRange and CurrentPage. CurrentPage
    // becomes the 1-based number of the shown page.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = page_ + 1;
    }
    // A count of 0 printed pages is reported as the printer not starting.
    if (TPreviewExport::PrintPages(printer, pages_, from, to) == 0)
        ShowMsg(QStringLiteral("打印机无法开始打印."));
}

void TPreviewFrm::exportAs(const QString &filter, const QString &suffix,
                           const std::function<bool(const QString &)> &write)
{
    QString chosen;
    // chosen receives the filter the user picked, which is used for the extension below.
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("导出"), QString(), filter, &chosen);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty()) {
        // The extension of the chosen filter ("... (*.jpg)"), else the default.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(chosen);
        fileName += QLatin1Char('.') + (m.hasMatch() ? m.captured(1) : suffix);
    }
    // A false result from the writer means nothing was written, and the user is told the file
    // name.
    if (!write(fileName))
        ShowMsg(QStringLiteral("无法写入文件 %1.").arg(fileName));
}

void ShowPreview(TRep &rep, QWidget *parent)
{
    // The form lives on the stack and exec blocks, so rep only has to outlive this call.
    TPreviewFrm frm(rep, parent);
    frm.exec();
}
