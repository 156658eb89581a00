/*
 * Lets the operator clear business documents, or all data, after confirming. It can back up to a
 * timestamped file first, then announces a restart. The restart action is held in a function-local
 * static, so tests can swap it through SetRestarter; Restart runs it, or else schedules a new
 * process and closes the main window. Accepting validates the choice, asks for confirmation, then
 * runs the backup and clearing under a busy cursor inside RunGuarded, so a thrown error stops the
 * sequence before the success message.
 */
#include "maintenance/ui/ClearDataFrm.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MessageSink.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/DataClearer.h"
#include "maintenance/DatabaseBackup.h"
#include "screens/ui/Mall.h"
#include "session/DataFolder.h"
#include "session/ErrorHandler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cleardataimpl {

// A function-local static that holds the restart action for the whole program; an empty function
// selects the default in Restart.
std::function<void()> &restarter()
{
    static std::function<void()> r;
    return r;
}

QLabel *explanation(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(22);
    return label;
}

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace cleardataimpl

void TClearDataFrm::SetRestarter(std::function<void()> restart) { cleardataimpl::restarter() = std::move(restart); }

void TClearDataFrm::Restart()
{
    if (cleardataimpl::restarter()) {
        cleardataimpl::restarter()();
        return;
    }
    // The new instance starts once this one has run its closing sequence
    // (desktop saved, connection closed).
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
        // mid(1) drops the executable path from the arguments, so the new process gets the same
        // command-line arguments as this one.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    });
    if (QWidget *main = MainWindow())
        main->close();
    else
        QCoreApplication::quit();
}

TClearDataFrm::TClearDataFrm(QWidget *parent)
    : TADlgFrm(parent), business_(new QRadioButton(QStringLiteral("仅业务数据，指各类单据，包括："), this)),
      all_(new QRadioButton(QStringLiteral("所有数据，包括基础资料部份"), this)),
      backupFirst_(new QCheckBox(QStringLiteral("清除之前先备份数据到:"), this))
{
    setObjectName(QStringLiteral("ClearDataFrm"));
    setWindowTitle(QStringLiteral("数据清理"));
    // Neither is chosen at first.
    auto *group = new QButtonGroup(this);
    group->addButton(business_);
    group->addButton(all_);

    Body()->addWidget(new QLabel(QStringLiteral("请选择清除范围:"), this));
    Body()->addWidget(business_);
    Body()->addWidget(cleardataimpl::explanation(QStringLiteral("计划、申请、订单、到货、发票、付款、其他应付单等"), this));
    Body()->addWidget(all_);
    Body()->addWidget(cleardataimpl::explanation(
        QStringLiteral("除以上的各类单据外，还包括清除所有的基础资料数据，初次使用时可选用此项来初始化"), this));
    Body()->addSpacing(8);

    // A failure to read the backup settings is ignored, and the data folder's backup directory is
    // used instead.
    QString dir;
    try {
        dir = TBackupSettings::Load(*Database).BackDir;
    } catch (const EDatabaseError &) {
    }
    if (dir.trimmed().isEmpty())
        dir = BackupDirWithSeparator(DataFolder());
    // The name is appended directly to dir, so dir must already end in a separator; the fallback
    // gets one from BackupDirWithSeparator. The result is dir followed by bak, a yyyyMMdd-hhmmss
    // timestamp, and -clear.bak.
    backupFile_ = QStringLiteral("%1bak%2-clear.bak")
                      .arg(dir, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    backupFirst_->setChecked(true);
    Body()->addWidget(backupFirst_);
    auto *file = cleardataimpl::explanation(backupFile_, this);
    file->setObjectName(QStringLiteral("BackupFileLabel"));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Body()->addWidget(file);
    Body()->addSpacing(8);

    auto *warning = new QLabel(QStringLiteral("警告：") + QStringLiteral("数据清除之后将不可恢复！"), this);
    warning->setStyleSheet(QStringLiteral("color: red"));
    Body()->addWidget(warning);
    resize(440, 300);
}

bool TClearDataFrm::Accepting()
{
    // The button group starts with neither button checked, so this catches an operator who never
    // chose a scope.
    if (!business_->isChecked() && !all_->isChecked()) {
        ShowMsg(QStringLiteral("必须选择要清除的数据范围!"));
        return false;
    }
    if (!ConfirmDelete(QStringLiteral("所选中的数据")))
        return false;
    // Read before the guarded step so that only the one database call sits inside it.
    const bool all = all_->isChecked();
    // The error handler's question comes after the busy cursor is gone.
    const bool cleared = RunGuarded([&] {
        // The cursor object lives only inside the lambda, so its destructor restores the cursor
        // even when the backup or the clearing throws.
        const cleardataimpl::TBusyCursor busy;
        // The backup runs first; if it throws, TDataClearer::Clear is never reached.
        if (backupFirst_->isChecked())
            TDatabaseBackup::BackupTo(*Database, backupFile_);
        TDataClearer::Clear(*Database, all);
    });
    if (!cleared)
        return false;
    ShowMsgText(QStringLiteral("\r\n数据初始完成,软件将重新启动!"));
    return true;
}
