/*
 * Tests the login path: the LoginOperator entry point, the login dialog TLoginFrm, the password
 * dialog TPasswordChangerFrm, and the settings button that opens TDBConfigFrm. Before each test,
 * init gives a new test database holding operators bob and amy, a temporary folder published as
 * ZQ_HOME so cfg.ini is read from there, an empty CurOperator and a recording sink. Modal dialogs
 * opened inside entry points are answered through AnswerModal callbacks, and Seen() tells whether
 * the dialog appeared. Results are checked in CurOperator, in fresh TOperator logins against the
 * database, in the last login id stored in cfg.ini, and in the exact message texts.
 */
#include "app/ui/Application.h"
#include "app/ui/DBConfigFrm.h"
#include "app/ui/LoginFrm.h"
#include "app/ui/PasswordChangerFrm.h"
#include "app/ui/ShellScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "session/Configer.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace
{

// The expected messages include their leading CRLF and trailing tab and are compared whole. Any
// change to that spacing breaks the comparisons.
const QString kNewMismatch = QStringLiteral("\r\n两次输入的新密码不一样,请确认并重新输入.\t");
const QString kCurrentWrong = QStringLiteral("\r\n当前密码验证失败,请确认并重新输入.\t");
const QString kChanged = QStringLiteral("\r\n密码更改成功! 下次登陆时请使用新密码.\t");
const QString kEmptyNew = QStringLiteral("\r\n新密码不能为空,请输入新密码.\t");

// Saved with PasswordChanged true. SaveOperator gets true here for new operators;
// changePasswordChecksTheStoredPassword calls it with false for bob, who already exists.
void addOperator(const QString &loginId, const QString &password)
{
    ROperator op;
    op.LoginId = loginId;
    op.Password = password;
    op.PasswordChanged = true;
    QVERIFY(TOperator::SaveOperator(op, true));
}

} // namespace

class TestLoginDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    std::unique_ptr<QTemporaryDir> folder;
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        folder = std::make_unique<QTemporaryDir>();
        // LoginOperator reads cfg.ini from the data folder.
        qputenv("ZQ_HOME", folder->path().toUtf8());
        // Cleared before the operators are added, so that no earlier login is still present.
        CurOperator.Clear();
        addOperator(QStringLiteral("bob"), QStringLiteral("secret"));
        addOperator(QStringLiteral("amy"), QStringLiteral("amy1"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
        folder.reset();
        qunsetenv("ZQ_HOME");
    }

    void commandLine_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("dialogShown");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("three, right password") << true << QStringList{"bob", "secret", "x"} << false << true;
        QTest::newRow("three, wrong password") << true << QStringList{"bob", "bad", "x"} << true << false;
        QTest::newRow("three, unknown login") << true << QStringList{"nobody", "", "x"} << true << false;
        QTest::newRow("two") << true << QStringList{"bob", "secret"} << true << false;
        QTest::newRow("four") << true << QStringList{"bob", "secret", "x", "y"} << true << false;
        QTest::newRow("none") << true << QStringList{} << true << false;
        QTest::newRow("three, not allowed") << false << QStringList{"bob", "secret", "x"} << true << false;
    }
    // Only an allowed command line with exactly three arguments and bob's right password logs in
    // without the dialog. Every other row shows the login dialog, which is cancelled, so nobody is
    // logged in. In no row is a message reported.
    void commandLine()
    {
        QFETCH(bool, allow);
        QFETCH(QStringList, arguments);
        QFETCH(bool, dialogShown);
        QFETCH(bool, loggedIn);
        // A shown dialog is cancelled.
        auto login = dialogShown ? AnswerModal<TLoginFrm>() : ExpectNoModal();
        QCOMPARE(LoginOperator(allow, arguments), loggedIn);
        QCOMPARE(login.Seen(), dialogShown);
        QCOMPARE(CurOperator.LoginId, loggedIn ? QStringLiteral("bob") : QString());
        QVERIFY(sink->Messages.isEmpty());
    }

    void dialogLoginThroughEntryPoint()
    {
        auto login = AnswerModal<TLoginFrm>([](TLoginFrm *dlg) {
            dlg->LoginBox()->setEditText(QStringLiteral("amy"));
            dlg->PasswordEdit()->setText(QStringLiteral("amy1"));
            dlg->OkButton()->click();
            // If OK left the dialog open, it is rejected here so that LoginOperator returns.
            if (dlg->isVisible())
                dlg->reject();
        });
        QVERIFY(LoginOperator(false, {}));
        QCOMPARE(CurOperator.LoginId, QStringLiteral("amy"));
        // A successful login through the dialog stores the login id as the last one in cfg.ini.
        QCOMPARE(TConfiger(folder->path()).GetLastLoginId(), QStringLiteral("amy"));
    }

    void initialLoginName_data()
    {
        QTest::addColumn<QString>("lastLoginId");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none stored") << QString() << QStringLiteral("sa");
        QTest::newRow("last one") << QStringLiteral("bob") << QStringLiteral("bob");
    }
    // With no stored id the box shows "sa", which is not one of its items. The list is amy then
    // bob, although bob was added first.
    void initialLoginName()
    {
        QFETCH(QString, lastLoginId);
        QFETCH(QString, shown);
        if (!lastLoginId.isEmpty())
            TConfiger(folder->path()).SetLastLoginId(lastLoginId);
        TLoginFrm dlg(folder->path());
        QCOMPARE(dlg.LoginBox()->currentText(), shown);
        // Every operator but "sa" is listed.
        QStringList listed;
        for (int i = 0; i < dlg.LoginBox()->count(); ++i)
            listed << dlg.LoginBox()->itemText(i);
        QCOMPARE(listed, (QStringList{"amy", "bob"}));
        QVERIFY(dlg.PasswordEdit()->echoMode() == QLineEdit::Password);
    }

    // A wrong password keeps the dialog open. Focus returns to the password with its text selected
    // for retyping, and no message is reported.
    void failedLoginKeepsDialogOpen()
    {
        TLoginFrm dlg(folder->path());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.LoginBox()->setEditText(QStringLiteral("bob"));
        dlg.PasswordEdit()->setText(QStringLiteral("bad"));
        dlg.OkButton()->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), dlg.PasswordEdit());
        QCOMPARE(dlg.PasswordEdit()->selectedText(), QStringLiteral("bad"));
        QVERIFY(sink->Messages.isEmpty());
        QVERIFY(CurOperator.IsEmpty());

        // A name that does not exist still fails after that, also with bob's password.
        dlg.LoginBox()->setEditText(QStringLiteral("nobody"));
        dlg.PasswordEdit()->setText(QStringLiteral("secret"));
        dlg.OkButton()->click();
        QVERIFY(dlg.isVisible());
        QVERIFY(CurOperator.IsEmpty());
        QVERIFY(sink->Messages.isEmpty());
        // A failed login stores no last login id.
        QCOMPARE(TConfiger(folder->path()).GetLastLoginId(), QString());

        // Enter in the password field presses OK.
        dlg.LoginBox()->setEditText(QStringLiteral("bob"));
        dlg.PasswordEdit()->setText(QStringLiteral("secret"));
        dlg.PasswordEdit()->setFocus();
        QTest::keyClick(dlg.PasswordEdit(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(CurOperator.LoginId, QStringLiteral("bob"));
        QVERIFY(CurOperator.CheckPassword(QStringLiteral("secret")));
        QCOMPARE(TConfiger(folder->path()).GetLastLoginId(), QStringLiteral("bob"));
    }

    // Return in the name box moves focus to the password field, without accepting the dialog or
    // adding the typed name to the list.
    void enterInLoginNameMovesOn()
    {
        TLoginFrm dlg(folder->path());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.LoginBox()->setFocus();
        QTest::keyClick(dlg.LoginBox(), Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), dlg.PasswordEdit());
        // The typed name was not added to the list.
        QCOMPARE(dlg.LoginBox()->count(), 2);
    }

    void settingsButtonOpensTheConfigurationDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancelled: the login goes on") << false;
        QTest::newRow("saved: the login ends for a new connection") << true;
    }
    // The settings dialog opens with the login dialog as its parent and shows port 5432 in the
    // fresh folder. Saving closes the login dialog and sets Reconfigured. Cancelling leaves it
    // open with nobody logged in. The stored provider reads as server in both rows, but the server
    // name is saved only on OK.
    void settingsButtonOpensTheConfigurationDialog()
    {
        QFETCH(bool, save);
        TLoginFrm dlg(folder->path());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.ConfigButton()->text(), QStringLiteral("数据库设置..."));
        QString port;
        auto config = AnswerModal<TDBConfigFrm>([&](TDBConfigFrm *c) {
            QCOMPARE(c->parentWidget(), &dlg);
            port = c->PortEdit()->text();
            c->ProviderBox()->setCurrentIndex(kProviderServer);
            c->ServerEdit()->setText(QStringLiteral("db.local"));
            c->DatabaseEdit()->setText(QStringLiteral("zivur3"));
            (save ? c->OkButton() : c->CancelButton())->click();
        });
        dlg.ConfigButton()->click();
        QVERIFY(config.Seen());
        QCOMPARE(port, QStringLiteral("5432"));
        QCOMPARE(dlg.isVisible(), !save);
        QCOMPARE(dlg.Reconfigured(), save);
        QVERIFY(CurOperator.IsEmpty());
        const TConfiger stored(folder->path());
        QCOMPARE(stored.MssqlServer, save ? QStringLiteral("db.local") : QString());
        QCOMPARE(stored.ProviderIdx, kProviderServer);
        QVERIFY(sink->Messages.isEmpty());
    }

    void settingsSavedThroughTheEntryPoint()
    {
        // The nested AnswerModal is registered inside the login callback, so it answers the
        // settings dialog opened by the config button.
        bool reconfigured = false;
        auto login = AnswerModal<TLoginFrm>([](TLoginFrm *dlg) {
            auto config = AnswerModal<TDBConfigFrm>([](TDBConfigFrm *c) { c->OkButton()->click(); });
            dlg->ConfigButton()->click();
        });
        // LoginOperator returns false when settings were saved, and reports this through the
        // reconfigured out-pointer.
        QVERIFY(!LoginOperator(false, {}, nullptr, &reconfigured));
        QVERIFY(reconfigured);
        QVERIFY(CurOperator.IsEmpty());
    }

    // An empty password (sa in a new database) is replaced before the login
    // counts: the login dialog asks for a new one, and without it nobody is
    // logged in.
    void anEmptyPasswordMustBeReplacedAtLogin_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a new password") << "n3w" << false << QStringList{kChanged};
        QTest::newRow("cancelled") << "" << true << QStringList{};
        QTest::newRow("an empty one again") << "" << false << QStringList{kEmptyNew};
    }
    // In a fresh database, pressing OK with the shown name "sa" and an empty password opens the
    // changer. It is titled 设置密码 and hides the current-password field. Only kChanged means
    // success: the login is then accepted as sa and the empty password stops working. Cancel gives
    // no message. An empty new password gives kEmptyNew, and the login dialog is rejected.
    void anEmptyPasswordMustBeReplacedAtLogin()
    {
        QFETCH(QString, newPassword);
        QFETCH(bool, cancel);
        QFETCH(QStringList, messages);
        TLoginFrm dlg(folder->path());
        dlg.show();
        QString title;
        bool currentAsked = true;
        auto setter = AnswerModal<TPasswordChangerFrm>([&](TPasswordChangerFrm *c) {
            title = c->windowTitle();
            currentAsked = c->CurrentEdit()->isVisible();
            c->NewEdit()->setText(newPassword);
            c->ConfirmEdit()->setText(newPassword);
            (cancel ? c->CancelButton() : c->OkButton())->click();
        });
        dlg.OkButton()->click(); // "sa" and the empty password of a fresh database
        QVERIFY(setter.Seen());
        QCOMPARE(title, QStringLiteral("设置密码"));
        QVERIFY(!currentAsked);
        QCOMPARE(sink->Messages, messages);
        const bool set = messages == QStringList{kChanged};
        QCOMPARE(dlg.result(), set ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dlg.isVisible(), !set);
        QCOMPARE(CurOperator.LoginId, set ? QStringLiteral("sa") : QString());
        QCOMPARE(TOperator().Login(QStringLiteral("sa"), QString()), !set);
        if (set)
            QVERIFY(TOperator().Login(QStringLiteral("sa"), newPassword));
    }

    void anEmptyPasswordOnTheCommandLineIsReplacedToo()
    {
        // The operator is given an empty password so that the command-line login runs into the
        // password setter.
        addOperator(QStringLiteral("nopw"), QString());
        // The setting is cancelled: no login, and the login dialog comes instead.
        auto setter = AnswerModal<TPasswordChangerFrm>([](TPasswordChangerFrm *c) { c->CancelButton()->click(); });
        auto login = AnswerModal<TLoginFrm>();
        // The cancelled setter turns the command-line login into a failure, after which the login
        // dialog is shown and cancelled as well.
        QVERIFY(!LoginOperator(true, {QStringLiteral("nopw"), QString(), QStringLiteral("x")}));
        QVERIFY(setter.Seen());
        QVERIFY(login.Seen());
        QVERIFY(CurOperator.IsEmpty());
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::newRow("new ones differ") << "secret"
                                         << "n1"
                                         << "n2" << kNewMismatch << false;
        QTest::newRow("wrong current") << "Secret"
                                       << "n1"
                                       << "n1" << kCurrentWrong << false;
        QTest::newRow("empty new one") << "secret"
                                       << ""
                                       << "" << kEmptyNew << false;
        QTest::newRow("right") << "secret"
                               << "n1"
                               << "n1" << kChanged << true;
    }
    // bob logs in first. Only the right row changes the stored password and closes the dialog.
    // "Secret" fails, so the current password is compared case-sensitively. After a mismatch or an
    // empty new password, both new fields are cleared and focus goes to the new one. After a wrong
    // current password, focus goes to the current one.
    void changePassword()
    {
        QFETCH(QString, current);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        QVERIFY(CurOperator.Login(QStringLiteral("bob"), QStringLiteral("secret")));
        TPasswordChangerFrm dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("更改密码"));
        dlg.CurrentEdit()->setText(current);
        dlg.NewEdit()->setText(newPassword);
        dlg.ConfirmEdit()->setText(confirm);
        dlg.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{message});
        QCOMPARE(dlg.isVisible(), !changed);
        QCOMPARE(TOperator().Login(QStringLiteral("bob"), QStringLiteral("secret")), !changed);
        QCOMPARE(TOperator().Login(QStringLiteral("bob"), newPassword), changed);
        if (changed) {
            QVERIFY(CurOperator.CheckPassword(newPassword));
        } else if (message == kNewMismatch || message == kEmptyNew) {
            QVERIFY(dlg.NewEdit()->text().isEmpty());
            QVERIFY(dlg.ConfirmEdit()->text().isEmpty());
            QCOMPARE(dlg.focusWidget(), dlg.NewEdit());
        } else {
            QCOMPARE(dlg.focusWidget(), dlg.CurrentEdit());
        }
    }

    // The current password is checked against the database, not against the one used at login.
    // After bob's password is saved as "other" elsewhere, "secret" is refused and "other" is
    // accepted.
    void changePasswordChecksTheStoredPassword()
    {
        QVERIFY(CurOperator.Login(QStringLiteral("bob"), QStringLiteral("secret")));
        // The password was changed elsewhere since this login.
        ROperator op;
        op.LoginId = QStringLiteral("bob");
        op.Password = QStringLiteral("other");
        op.PasswordChanged = true;
        QVERIFY(TOperator::SaveOperator(op, false));
        TPasswordChangerFrm dlg;
        dlg.show();
        dlg.CurrentEdit()->setText(QStringLiteral("secret"));
        dlg.NewEdit()->setText(QStringLiteral("n1"));
        dlg.ConfirmEdit()->setText(QStringLiteral("n1"));
        dlg.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{kCurrentWrong});
        dlg.CurrentEdit()->setText(QStringLiteral("other"));
        dlg.OkButton()->click();
        QCOMPARE(sink->Last(), kChanged);
        QVERIFY(TOperator().Login(QStringLiteral("bob"), QStringLiteral("n1")));
    }

    // Cancelling after filling in every field reports no message and leaves bob's password as
    // "secret".
    void cancelChangesNothing()
    {
        QVERIFY(CurOperator.Login(QStringLiteral("bob"), QStringLiteral("secret")));
        auto changer = AnswerModal<TPasswordChangerFrm>([](TPasswordChangerFrm *dlg) {
            dlg->CurrentEdit()->setText(QStringLiteral("secret"));
            dlg->NewEdit()->setText(QStringLiteral("n1"));
            dlg->ConfirmEdit()->setText(QStringLiteral("n1"));
            dlg->CancelButton()->click();
        });
        ShowChangePasswordDialog();
        QVERIFY(sink->Messages.isEmpty());
        QVERIFY(TOperator().Login(QStringLiteral("bob"), QStringLiteral("secret")));
    }
};

XIANGBO_TEST(TestLoginDialog);
#include "tst_logindialog.moc"
