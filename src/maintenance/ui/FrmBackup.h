#pragma once

#include "screens/ui/ADlgFrm.h"

#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "备份设置与恢复": the schedule and directory of [backup], and the
// commands "备份" and "恢复" on the program's database.
class TFrmBackup : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget *parent = nullptr);

    // How a file is chosen: Save (a backup) or open (a restore), starting in
    // Dir; empty when cancelled. Tests replace it; nullptr restores the
    // file dialog.
    using TFileChooser = std::function<QString(QWidget *parent, bool save, const QString &dir)>;
    static void SetFileChooser(TFileChooser chooser);
    // The directory picker "选择目录" (Cancel returns Dir); replaceable too.
    using TDirectoryPicker = std::function<QString(QWidget *parent, const QString &dir)>;
    static void SetDirectoryPicker(TDirectoryPicker picker);

    QButtonGroup *ScheduleGroup() const { return schedule_; }
    QLineEdit *DirEdit() const { return dir_; }
    QPushButton *BackupButton() const { return backup_; }
    QPushButton *RestoreButton() const { return restore_; }
    QPushButton *PickButton() const { return pick_; }

    void Backup();
    void Restore();
    void PickDirectory();

protected:
    bool Accepting() override;

private:
    // Where the file dialogs start: the directory typed, else the backup folder.
    QString StartFolder() const;

    QButtonGroup *schedule_;
    QLineEdit *dir_;
    QPushButton *pick_;
    QPushButton *backup_;
    QPushButton *restore_;
};
