#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Runs Check on the modal dialog that the next exec() opens, then closes
// it, so a test never blocks on a dialog. Retries briefly until the dialog
// is up; Check receives nullptr when none came.
inline void WhenModal(std::function<void(QDialog *)> check, int attempts = 50)
{
    QTimer::singleShot(0, [check = std::move(check), attempts]() mutable {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg && attempts > 0) {
            WhenModal(std::move(check), attempts - 1);
            return;
        }
        check(dlg);
        if (dlg && dlg->isVisible())
            dlg->reject();
    });
}
