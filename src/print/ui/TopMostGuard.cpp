#include "print/ui/TopMostGuard.h"

#include <QApplication>
#include <QWindow>

namespace {
// The flag changes on the widget and on its native window as they are:
// QWidget::setWindowFlags would hide the window and make it anew, and
// hiding a dialog that runs its own event loop (the chooser) ends that
// loop, so the chooser vanished under the designer and the windows it had
// blocked never came back to life.
void setOnTop(QWidget *w, bool onTop)
{
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    w->overrideWindowFlags(flags);
    if (QWindow *window = w->windowHandle())
        window->setFlags(flags);
}
} // namespace

TTopMostGuard::TTopMostGuard() : active_(QApplication::activeWindow())
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            windows_.append(w);
            setOnTop(w, false);
        }
}

TTopMostGuard::~TTopMostGuard()
{
    for (const QPointer<QWidget> &w : windows_)
        if (w)
            setOnTop(w, true);
    // The window that was active when the designer opened (the chooser)
    // comes back above the windows that are on top again.
    if (active_ && active_->isVisible()) {
        active_->raise();
        active_->activateWindow();
    }
}
