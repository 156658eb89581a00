#include "reports/ui/TopMostGuard.h"

#include <QApplication>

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

TTopMostGuard::TTopMostGuard()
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
}
