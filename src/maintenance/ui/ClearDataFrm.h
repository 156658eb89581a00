#pragma once

#include "screens/ui/ADlgFrm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;

// "数据清理": clears the documents, or the documents and the master data, in
// one transaction, then restarts the program. A backup is written first
// unless the operator unticks it.
class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget *parent = nullptr);

    // What starts the program afresh after a clearing (tests replace it;
    // nullptr restores the default: the main window closes and the
    // program's own executable is started again once it has quit).
    static void SetRestarter(std::function<void()> restart);
    static void Restart();

    QRadioButton *BusinessButton() const { return business_; }
    QRadioButton *AllButton() const { return all_; }
    QCheckBox *BackupFirstBox() const { return backupFirst_; }
    // The file the backup before clearing goes to.
    QString BackupFile() const { return backupFile_; }

protected:
    bool Accepting() override;

private:
    QRadioButton *business_;
    QRadioButton *all_;
    QCheckBox *backupFirst_;
    QString backupFile_;
};
