/*
 * Edits the backup schedule and directory, and runs an immediate backup or restore. The file
 * chooser and directory picker are function-local statics that tests can replace; each falls back
 * to a Qt dialog when empty. Every long database step goes through runShowingError, which holds a
 * wait cursor and turns an EDatabaseError into a message and a false result. The settings are read
 * in the constructor and written only by Accepting, while Backup and Restore act at once and keep
 * nothing.
 */
#include "maintenance/ui/FrmBackup.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/DatabaseBackup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace frmbackupimpl {

// Qt's filter syntax: the entries are separated by two semicolons, and the first entry is the one
// selected by default.
const QString kFilter = QStringLiteral("备份文件(*.bak);;所有文件(*.*)");

TFrmBackup::TFileChooser &chooser()
{
    static TFrmBackup::TFileChooser c;
    return c;
}

TFrmBackup::TDirectoryPicker &picker()
{
    static TFrmBackup::TDirectoryPicker p;
    return p;
}

QString chooseFile(QWidget *parent, bool save, const QString &dir)
{
    if (chooser())
        return chooser()(parent, save, dir);
    if (!save)
        return QFileDialog::getOpenFileName(parent, QStringLiteral("恢复"), dir, kFilter);
    QFileDialog dialog(parent, QStringLiteral("备份"), dir, kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets .bak, so typing monday saves monday.bak.
    dialog.setDefaultSuffix(QStringLiteral("bak"));
    // value(0) gives an empty string when nothing is selected, which callers treat as cancelled.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Runs a long step under the busy cursor; its error is shown after "\r\n".
bool runShowingError(const std::function<void()> &step)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        step();
        // The cursor is restored on both paths before anything else happens, so the error message
        // appears with a normal cursor.
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const EDatabaseError &e) {
        QApplication::restoreOverrideCursor();
        ShowMsgText(QStringLiteral("\r\n") + e.Message());
    }
    return false;
}

} // namespace frmbackupimpl

void TFrmBackup::SetFileChooser(TFileChooser chooser) { frmbackupimpl::chooser() = std::move(chooser); }

void TFrmBackup::SetDirectoryPicker(TDirectoryPicker picker) { frmbackupimpl::picker() = std::move(picker); }

TFrmBackup::TFrmBackup(QWidget *parent)
    : TADlgFrm(parent), schedule_(new QButtonGroup(this)), dir_(new QLineEdit(this)),
      pick_(new QPushButton(QStringLiteral("..."), this)), backup_(new QPushButton(QStringLiteral("备份"), this)),
      restore_(new QPushButton(QStringLiteral("恢复"), this))
{
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("备份设置与恢复"));

    auto *plan = new QGroupBox(QStringLiteral("备份计划"), this);
    auto *planLayout = new QVBoxLayout(plan);
    const QStringList captions{QStringLiteral("不备份"), QStringLiteral("每次系统退出时备份"),
                               QStringLiteral("每周星期一备份"), QStringLiteral("每月一号备份")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], plan);
        // Each button's id is its index, 0 to 3, which is the TypeId stored in the backup
        // settings.
        schedule_->addButton(radio, i);
        planLayout->addWidget(radio);
    }

    auto *where = new QGroupBox(QStringLiteral("备份目录"), this);
    auto *whereLayout = new QVBoxLayout(where);
    auto *row = new QHBoxLayout;
    row->addWidget(dir_, 1);
    pick_->setFixedWidth(32);
    row->addWidget(pick_);
    whereLayout->addLayout(row);
    // The server engine's backup is written by the program on this workstation.
    auto *note = new QLabel(Database && Database->IsMsSql() ? QStringLiteral("注意：这里指的是本机的目录.")
                                                            : QStringLiteral("注意：这里指的是数据库所在机器的目录."),
                            where);
    whereLayout->addWidget(note);

    auto *commands = new QHBoxLayout;
    commands->addWidget(backup_);
    commands->addWidget(restore_);
    commands->addStretch(1);

    Body()->addWidget(plan);
    Body()->addWidget(where);
    Body()->addLayout(commands);

    connect(pick_, &QPushButton::clicked, this, &TFrmBackup::PickDirectory);
    connect(backup_, &QPushButton::clicked, this, &TFrmBackup::Backup);
    connect(restore_, &QPushButton::clicked, this, &TFrmBackup::Restore);

    TBackupSettings settings;
    // If loading fails, the error is shown and the default-constructed settings are used.
    frmbackupimpl::runShowingError([&] { settings = TBackupSettings::Load(*Database); });
    // button() returns null for an id with no button, so an unknown TypeId leaves every button
    // unchecked.
    if (QAbstractButton *b = schedule_->button(settings.TypeId))
        b->setChecked(true);
    dir_->setText(settings.BackDir);
    resize(420, 330);
}

void TFrmBackup::PickDirectory()
{
    const QString start = dir_->text();
    QString chosen;
    if (frmbackupimpl::picker())
        chosen = frmbackupimpl::picker()(this, start);
    else
        chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择目录"), start);
    // Cancelling keeps the previous text; a chosen directory is stored with a trailing separator.
    dir_->setText(chosen.isEmpty() ? start : BackupDirWithSeparator(chosen));
}

QString TFrmBackup::StartFolder() const
{
    // The folder typed here, else the one the backups go to.
    if (!dir_->text().trimmed().isEmpty())
        return dir_->text().trimmed();
    QString folder;
    // If the lookup fails, the error is shown and the empty folder is returned, so the dialog
    // opens in its own default place.
    frmbackupimpl::runShowingError([&] { folder = TDatabaseBackup::BackupFolder(*Database); });
    return folder;
}

void TFrmBackup::Backup()
{
    const QString file = frmbackupimpl::chooseFile(this, true, StartFolder());
    if (file.isEmpty())
        return;
    if (frmbackupimpl::runShowingError([&] { TDatabaseBackup::BackupTo(*Database, file); }))
        ShowMsgText(QStringLiteral("\r\n备份操作执行成功!"));
}

void TFrmBackup::Restore()
{
    const QString file = frmbackupimpl::chooseFile(this, false, StartFolder());
    if (file.isEmpty())
        return;
    // The whole file is checked before the question names what it holds.
    TBackupInfo info;
    QString problem;
    bool usable = false;
    // There are two ways to stop here: a thrown error was already shown by runShowingError, while
    // a false result carries its reason in problem.
    if (!frmbackupimpl::runShowingError([&] { usable = TDatabaseBackup::Inspect(*Database, file, info, problem); }))
        return;
    if (!usable) {
        ShowMsgText(QStringLiteral("\r\n") + problem);
        return;
    }
    // Only a confirmed warning question proceeds; the question describes the backup's contents,
    // taken from info.
    if (!MessageSink().Ask(TDatabaseBackup::RestoreQuestion(info), TMessageSink::Icon::Warning,
                           TMessageSink::Buttons::OkCancel))
        return;
    QString safety;
    // A non-empty result is where the data from before the restore was saved, and it is shown with
    // native separators.
    if (frmbackupimpl::runShowingError([&] { safety = TDatabaseBackup::RestoreFrom(*Database, file, {}, &info); }))
        ShowMsgText(QStringLiteral("\r\n恢复操作执行成功!")
                    + (safety.isEmpty() ? QString()
                                        : QStringLiteral("\r\n恢复前的数据另存在 %1.").arg(QDir::toNativeSeparators(safety))));
}

bool TFrmBackup::Accepting()
{
    TBackupSettings settings;
    // checkedId() is -1 when no button is checked, so that case is saved as 0, the first schedule.
    settings.TypeId = qMax(0, schedule_->checkedId());
    settings.BackDir = BackupDirWithSeparator(dir_->text());
    try {
        settings.Save(*Database);
    } catch (const EDatabaseError &e) {
        ShowMsg(e.Message());
        return false;
    }
    // The field is updated to show the normalized directory that was actually saved.
    dir_->setText(settings.BackDir);
    return true;
}
