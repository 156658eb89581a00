/*
 * Builds a white, self-deleting window with a picture and a large bold title on top, a body layout
 * for the content, and a status label with a progress bar at the bottom. The window is maximized
 * whenever it is shown. ShowProgress drives the bar during long work.
 */
#include "screens/ui/TblFrm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TTblFrm::TTblFrm(QWidget *parent)
    : TaFrm(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), picture_(new QLabel(this)),
      title_(new QLabel(this)), body_(new QVBoxLayout), status_(new QLabel(this)), progress_(new QProgressBar(this))
{
    PlaceNearCursorOnShow = false;
    // The window is deleted when closed, so holders must not use it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont titleFont = title_->font();
    // The title is six points larger than the default font, and bold.
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title_->setFont(titleFont);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(picture_);
    top->addWidget(title_, 1);
    layout->addLayout(top);
    layout->addLayout(body_, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    layout->addLayout(bottom);
    progress_->hide();
}

void TTblFrm::ShowProgress(int count, int position)
{
    // A count equal to the position means done. For example, (10,10) resets the bar and hides it,
    // and (0,0) just hides it.
    if (count == position) {
        progress_->setValue(0);
        progress_->hide();
        return;
    }
    progress_->setMaximum(count);
    progress_->setValue(position);
    progress_->show();
    // Repaints the bar while the caller's loop runs, without handling clicks or keys that could
    // re-enter that work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TTblFrm::showEvent(QShowEvent *event)
{
    TaFrm::showEvent(event);
    // Maximizes on every show unless the window is already maximized.
    if (!isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}
