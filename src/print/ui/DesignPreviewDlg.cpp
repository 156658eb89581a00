/*
 * Preview window: up to MaxPages rendered pages as 96-dpi images, one under another in a scroll
 * area. The engine's errors appear above them as wrapped red text, and a note follows when pages
 * were left out.
 */
#include "print/ui/DesignPreviewDlg.h"

#include "print/engine/ReportPainter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

TDesignPreviewDlg::TDesignPreviewDlg(const TRenderedPages &pages, const QStringList &errors, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DesignPreviewDlg"));
    setWindowTitle(QStringLiteral("预览"));
    // Deletes itself when closed, so the opener need not keep or free it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    if (!errors.isEmpty()) {
        auto *err = new QLabel(errors.join(QLatin1Char('\n')), this);
        err->setObjectName(QStringLiteral("Errors"));
        err->setStyleSheet(QStringLiteral("color: #b00000"));
        err->setWordWrap(true);
        layout->addWidget(err);
    }
    auto *scroll = new QScrollArea(this);
    auto *body = new QWidget(scroll);
    auto *pagesLayout = new QVBoxLayout(body);
    // ShownPages reports this count: the page count, capped at MaxPages.
    shown_ = std::min<int>(int(pages.size()), MaxPages);
    for (int i = 0; i < shown_; ++i) {
        auto *label = new QLabel(body);
        label->setPixmap(QPixmap::fromImage(TReportPainter::PageImage(pages[i], 96)));
        label->setFrameShape(QFrame::Box);
        pagesLayout->addWidget(label, 0, Qt::AlignHCenter);
    }
    // Example: 12 pages show the first 5, then this note naming both numbers.
    if (pages.size() > shown_)
        pagesLayout->addWidget(new QLabel(QStringLiteral("共 %1 页, 仅显示前 %2 页.").arg(pages.size()).arg(shown_), body));
    scroll->setWidget(body);
    scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(scroll);
    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole), &QPushButton::clicked, this,
            &QDialog::reject);
    layout->addWidget(buttons);
    resize(900, 700);
    // Never larger than the screen it opens on.
    if (const QScreen *screen = parent ? parent->screen() : this->screen())
        resize(size().boundedTo(screen->availableGeometry().size() - QSize(40, 60)));
}
