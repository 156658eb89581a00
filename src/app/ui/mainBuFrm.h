#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QToolButton;
class TActionListView;

// The main window: the menus, the operator's personal desktop of purchasing
// icons, the master-data strip and the help line. Closing it ends the
// program after the closing sequence.
class TmainBuFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainBuFrm(QWidget *parent = nullptr);
    ~TmainBuFrm() override;

    // The 27 actions in the order of the action list.
    QList<QAction *> Actions() const { return actions_; }
    QAction *FindAction(const QString &name) const;

    TActionListView *ListView1() const { return listView1_; }
    QListWidget *ListView2() const { return listView2_; }
    QString HelpLine() const;
    QString HelpLine2() const;
    QString StatusText() const;
    QString VersionText() const;

    // The desktop pop-up's items (enabled per the selection).
    QAction *PopupOpenAction() const { return popOpen_; }
    QAction *PopupRemoveAction() const { return popRemove_; }
    QAction *PopupTopAction() const { return popTop_; }
    QAction *PopupLeftAction() const { return popLeft_; }

    // The menu bar's items by caption path, e.g. {"文件(&F)", "公司信息"}.
    QAction *MenuItem(const QString &menu, const QString &item) const;
    QMenu *ToolsMenu() const { return toolsMenu_; }

    // Logs in through the login screen; on success loads the desktop.
    // Reconfigured (when given): the database settings were changed instead.
    bool Login(bool allowCommandLine, const QStringList &arguments, bool *reconfigured = nullptr);
    // After a successful login: the operator's positions, the highlighted
    // navigation picture, the desktop, and the help line reset.
    void LoadDesktop();
    // Captures the positions, puts the 21 icons back in order and places them.
    void RebuildDesktop();
    // "重新登陆": another operator, or the previous one on failure.
    void Relogin();
    // Rebuilds the tools menu from the table link.
    void BuildToolsMenu();

    // The picture shown for a navigation button ("Z1005", "Z1001").
    QPixmap NavPicture(const QString &baseName, bool highlighted) const;
    // Whether the connection is closed at the end of the closing sequence
    // (always in the program).
    void SetCloseConnection(bool on) { closeConnection_ = on; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *defineAction(const QString &name, const QString &caption, const QString &hint, void (*command)(TmainBuFrm *));
    QAction *addCommand(QMenu *menu, const QString &caption, std::function<void()> command);
    void buildMenus();
    void buildDesktop();
    void loadNavPictures();
    void updateHelpLine();
    void updatePopup();
    void runAction(QAction *action);
    void showGreeting();

    QList<QAction *> actions_;
    TActionListView *listView1_ = nullptr;
    QListWidget *listView2_ = nullptr;
    QLabel *helpLine1_ = nullptr;
    QLabel *helpLine2_ = nullptr;
    QLabel *versionLabel_ = nullptr;
    QToolButton *navDesktop_ = nullptr;
    QToolButton *navExit_ = nullptr;
    QPixmap navPictures_[2][2]; // [desktop, exit][normal, highlighted]
    QMenu *toolsMenu_ = nullptr;
    QMenu *desktopPopup_ = nullptr;
    QAction *popOpen_ = nullptr;
    QAction *popRemove_ = nullptr;
    QAction *popTop_ = nullptr;
    QAction *popLeft_ = nullptr;
    bool closing_ = false;
    bool closeConnection_ = true;
    // The other windows in the order they were last shown.
    QList<QPointer<QWidget>> openedWindows_;
};

// The main window of the program while it exists.
extern TmainBuFrm *mainBuFrm;
