#include "print/ui/TopMostGuard.h"

#include <QApplication>
#include <QWindow>

namespace {
// Changing window flags hides a window; show it again where it was.
void setOnTop(QWidget *w, bool onTop)
{
    const QRect geometry = w->geometry();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    w->setGeometry(geometry);
    w->show();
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
    // A window made anew by the flag change lost its dialogs' link to it,
    // and shown again it would cover them: tie them to it again and bring
    // the window that was active (the chooser) back on top.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QWidget *owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (w->isVisible() && owner && owner->windowHandle() && w->windowHandle())
            w->windowHandle()->setTransientParent(owner->windowHandle());
    }
    if (active_ && active_->isVisible()) {
        active_->raise();
        active_->activateWindow();
    }
}
