#pragma once

#include "screens/ui/aFrm.h"

class QLabel;
class QPushButton;

// "关于...": product name, edition, product code and build, the program
// folder (a link that opens it in the desktop's file manager) and the
// connected database; "用户信息" opens the company information.
class TaboutFrm : public TaFrm
{
    Q_OBJECT
  public:
    explicit TaboutFrm(QWidget *parent = nullptr);

    QLabel *FolderLabel() const { return folder_; }
    QLabel *DatabaseLabel() const { return database_; }
    QPushButton *UserInfoButton() const { return userInfo_; }
    QPushButton *CloseButton() const { return close_; }

    // The folder the link opens.
    static QString ProgramFolder();

  private:
    QLabel *folder_;
    QLabel *database_;
    QPushButton *userInfo_;
    QPushButton *close_;
};
