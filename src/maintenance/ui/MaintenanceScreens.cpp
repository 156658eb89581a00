/*
 * Registers the maintenance screens with the mall by name and installs the application's error
 * reporter. Most screens are lambdas that build a modal dialog on the stack, parented to the owner
 * widget the mall passes in, and run it. BackupOnExit shows no dialog: it backs up the global
 * Database and reports a database error as a message. The error reporter shows the bug-report
 * dialog over MainWindow().
 */
#include "maintenance/ui/MaintenanceScreens.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/ui/BuggerFrm.h"
#include "maintenance/ui/ClearDataFrm.h"
#include "maintenance/ui/FeedbackFrm.h"
#include "maintenance/ui/FrmBackup.h"
#include "maintenance/ui/LinksSetupFrm.h"
#include "screens/ui/Mall.h"
#include "session/ErrorHandler.h"

#include <QApplication>
#include <QDate>

void RegisterMaintenanceScreens(Tmall &mall)
{
    mall.RegisterScreen(QStringLiteral("Backup"), [](QWidget *owner) {
        TFrmBackup dlg(owner);
        dlg.exec();
    });
    // The owner widget is ignored, and nothing happens when no database is connected.
    mall.RegisterScreen(QStringLiteral("BackupOnExit"), [](QWidget *) {
        if (!Database || !Database->Connected())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            TDatabaseBackup::BackupOnExit(*Database, QDate::currentDate());
            QApplication::restoreOverrideCursor();
        } catch (const EDatabaseError &e) {
            // The cursor is restored in both branches, so a failed backup does not leave the wait
            // cursor on while the message is shown.
            QApplication::restoreOverrideCursor();
            ShowMsg(e.Message());
        }
    });
    mall.RegisterScreen(QStringLiteral("ClearData"), [](QWidget *owner) {
        TClearDataFrm dlg(owner);
        // The program restarts only when the dialog was accepted; cancelling leaves it running as
        // it was.
        if (dlg.exec() == QDialog::Accepted)
            TClearDataFrm::Restart();
    });
    mall.RegisterScreen(QStringLiteral("LinksSetup"), [](QWidget *owner) {
        TLinksSetupFrm dlg(owner);
        dlg.exec();
    });
    mall.RegisterScreen(QStringLiteral("Feedback"), [](QWidget *owner) {
        TFeedbackFrm dlg(owner);
        dlg.exec();
    });
    SetErrorReporter([](const QString &message, const QString &className) {
        // The reporter has no owner argument, so the dialog is parented to the main window.
        TBuggerFrm dlg(message, className, MainWindow());
        dlg.exec();
    });
}
