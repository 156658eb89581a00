/*
 * Drives the operator editor, the operator list screen, the login dialog and the guarded screen
 * entry through real widgets. It then checks what the message sink recorded, what the operator
 * table holds and who CurOperator is. Each test gets a new test database seeded with one operator,
 * bob, whose password is secret. A modal editor opened by a button or a double-click is answered
 * by a handler registered beforehand with AnswerModal, and yes/no questions take their replies
 * from the sink's Answers. Data rows drive the validation, password, delete and rights cases, so
 * one slot covers several inputs.
 */
#include "session/Operator.h"
#include "session/RightItems.h"
#include "app/ui/Application.h"
#include "app/ui/LoginFrm.h"
#include "app/ui/OperatorEditorFrm.h"
#include "app/ui/OperatorListFrm.h"
#include "app/ui/ShellScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace
{

// Expected message texts exactly as the sink records them, leading line break and trailing tab
// included; the rows below use the first for an empty or blank login, the second for a mismatched
// or missing confirmation, and the third for a login that is already taken.
const QString kNeedLogin = QStringLiteral("\r\n必须填写登陆名.\t");
const QString kPasswordsDiffer = QStringLiteral("\r\n两次输入的密码不一样,请重新输入.\t");
const QString kLoginExists = QStringLiteral("\r\n登陆名已经存在,请换一个.\t");

// Writes an operator straight through TOperator::SaveOperator, with PasswordChanged set so the
// given password is the one stored; a failed save fails the running test.
void addOperator(const QString &loginId, const QString &password, const QString &rights = QString())
{
    ROperator op;
    op.LoginId = loginId;
    op.Password = password;
    op.Rights = rights;
    op.PasswordChanged = true;
    QVERIFY(TOperator::SaveOperator(op, true));
}

// Reads the Rights column for one login directly from the table, so a test sees what was saved
// rather than what a screen shows.
QString storedRights(const QString &loginId)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select Rights from [operator] where LoginId=:LoginId"),
               {DBParam(QStringLiteral("LoginId"), loginId)});
    return rs.FirstValue().toString();
}

// True when OpenSql reports at least one row for the login.
bool loginExists(const QString &loginId)
{
    TRecordSet rs;
    return rs.OpenSql(QStringLiteral("select 1 from [operator] where LoginId=:LoginId"),
                      {DBParam(QStringLiteral("LoginId"), loginId)}) > 0;
}

// Item texts of a list widget in display order, for comparing against whole expected lists.
QStringList listed(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Finds a rights entry by exact caption; gives null when the caption is missing or appears more
// than once.
QListWidgetItem *rightItem(TOperatorEditorFrm &editor, const QString &caption)
{
    const QList<QListWidgetItem *> found = editor.RightsBox()->findItems(caption, Qt::MatchExactly);
    return found.size() == 1 ? found.first() : nullptr;
}

} // namespace

// Each slot builds its own widgets on the stack, and init replaces sink and db, so nothing carries
// over between tests.
class TestOperatorScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Recording sink from Install; tests read its Messages and set its Answers.
    TRecordingSink *sink = nullptr;

  private slots:
    // Clears CurOperator so no login leaks in from an earlier test, then seeds bob with two rights
    // codes; the list screen tests expect bob to be the only operator listed.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        addOperator(QStringLiteral("bob"), QStringLiteral("secret"), QStringLiteral(",1012,,1013,"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // No row may save, and the editor must stay open in each of them; focusOnLogin tells which
    // field must get the focus back.
    void editorValidates_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusOnLogin");
        QTest::newRow("no login name") << ""
                                       << "a"
                                       << "a" << kNeedLogin << true;
        // A login of whitespace only counts as no login name.
        QTest::newRow("blank login name") << "  "
                                          << ""
                                          << "" << kNeedLogin << true;
        QTest::newRow("passwords differ") << "carol"
                                          << "a"
                                          << "b" << kPasswordsDiffer << false;
        // An empty confirmation counts as a mismatch, not as a missing field.
        QTest::newRow("second missing") << "carol"
                                        << "a"
                                        << "" << kPasswordsDiffer << false;
    }
    void editorValidates()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, focusOnLogin);
        int saves = 0;
        // The save callback counts its calls; each row must end at zero, which shows that
        // validation stops before any save.
        TOperatorEditorFrm editor(ROperator(), true, RightsList(),
                                  [&saves](const ROperator &) { return ++saves, true; });
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.LoginEdit()->setText(login);
        editor.PasswordEdit()->setText(password);
        editor.ConfirmEdit()->setText(confirm);
        editor.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{message});
        QCOMPARE(saves, 0);
        QVERIFY(editor.isVisible());
        // On a password mismatch both password fields are cleared and the focus moves to the first
        // of them, while the typed login stays.
        if (focusOnLogin) {
            QCOMPARE(editor.focusWidget(), editor.LoginEdit());
        } else {
            QCOMPARE(editor.focusWidget(), editor.PasswordEdit());
            QVERIFY(editor.PasswordEdit()->text().isEmpty());
            QVERIFY(editor.ConfirmEdit()->text().isEmpty());
            QCOMPARE(editor.LoginEdit()->text(), login);
        }
    }

    void editorShowsRightsInOrderAndTicksGranted()
    {
        ROperator op;
        op.LoginId = QStringLiteral("bob");
        // The last code, 101, matches none of the ticked captions; Operator() later returns the
        // string without it, with the other three kept in their given order.
        op.Rights = QStringLiteral(",1012,,100001,,10007,,101,");
        TOperatorEditorFrm editor(op, false, RightsList(), nullptr);
        QCOMPARE(editor.windowTitle(), QStringLiteral("操作员属性"));
        QStringList captions, ticked;
        // Every right in RightsList is shown, in the list's own order.
        for (const TRightItem &right : RightsList())
            captions << right.Caption;
        QCOMPARE(listed(editor.RightsBox()), captions);
        for (int i = 0; i < editor.RightsBox()->count(); ++i)
            if (editor.RightsBox()->item(i)->checkState() == Qt::Checked)
                ticked << editor.RightsBox()->item(i)->text();
        QCOMPARE(ticked, (QStringList{"部门设置", "操作员及权限管理", "工具菜单设置"}));
        // Editing: the login name is the key and stays as it is.
        QVERIFY(!editor.LoginEdit()->isEnabled());
        // The locked login field is painted with the window background so that it reads as not
        // editable.
        QCOMPARE(editor.LoginEdit()->palette().color(QPalette::Base), editor.palette().color(QPalette::Window));
        // Only the login text is locked; the name picker stays usable.
        QVERIFY(editor.NamePickButton()->isEnabled());
        QCOMPARE(editor.Operator().Rights, QStringLiteral(",1012,,100001,,10007,"));

        // Built the way the new-operator cases build it, the login stays editable.
        TOperatorEditorFrm fresh(ROperator(), true, RightsList(), nullptr);
        QVERIFY(fresh.LoginEdit()->isEnabled());
    }

    void doubleClickTogglesARight()
    {
        TOperatorEditorFrm editor(ROperator(), true, RightsList(), nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QListWidgetItem *item = rightItem(editor, QStringLiteral("货品分类设置"));
        QVERIFY(item);
        QListWidget *list = editor.RightsBox();
        // Scrolls the item into view first so that its rect gives a point on screen to click.
        list->scrollToItem(item);
        const QPoint onText = list->visualItemRect(item).center();
        // A double-click arrives as a click followed by the double-click.
        const auto doubleClick = [list, onText] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onText);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onText);
        };
        doubleClick();
        // Each double-click flips the tick, and Rights follows it: an empty string becomes ,1013,
        // on ticking and goes back to empty on unticking.
        QCOMPARE(item->checkState(), Qt::Checked);
        QCOMPARE(editor.Operator().Rights, QStringLiteral(",1013,"));
        doubleClick();
        QCOMPARE(item->checkState(), Qt::Unchecked);
        QCOMPARE(editor.Operator().Rights, QString());
    }

    void editorClosesOnlyWhenSaved()
    {
        ROperator op;
        op.LoginId = QStringLiteral("bob");
        // EmployeeId is set although the editor has no field for it, to check that the edited
        // operator keeps it.
        op.EmployeeId = 7;
        bool answer = false;
        QList<ROperator> received;
        // The callback records every operator it is handed and returns answer as the save result.
        TOperatorEditorFrm editor(op, false, RightsList(), [&](const ROperator &edited) {
            received << edited;
            return answer;
        });
        editor.show();
        editor.NoteEdit()->setText(QStringLiteral("夜班"));
        // A false result leaves the dialog open with the note as typed.
        editor.OkButton()->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.NoteEdit()->text(), QStringLiteral("夜班"));
        answer = true;
        editor.OkButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // Both clicks reached the callback, so a refused save does not block a retry.
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.last().LoginId, QStringLiteral("bob"));
        QCOMPARE(received.last().Note, QStringLiteral("夜班"));
        QCOMPARE(received.last().EmployeeId, QVariant(7)); // not shown, kept
        QVERIFY(!received.last().PasswordChanged);         // fields untouched
    }

    void passwordChangesOnlyWhenTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<QString>("valid");
        // untouched leaves the password fields empty and expects secret to keep working; new one
        // types n1 into both fields and expects it to replace secret.
        QTest::newRow("untouched") << QString() << false << QStringLiteral("secret");
        QTest::newRow("new one") << QStringLiteral("n1") << true << QStringLiteral("n1");
    }
    void passwordChangesOnlyWhenTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, touch);
        QFETCH(QString, valid);
        TOperatorListFrm screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Registered before the double-click that opens the editor; it ticks one more right and
        // confirms.
        auto modal1 = AnswerModal<TOperatorEditorFrm>([&](TOperatorEditorFrm &editor) {
            if (touch) {
                QTest::keyClicks(editor.PasswordEdit(), typed);
                QTest::keyClicks(editor.ConfirmEdit(), typed);
            }
            rightItem(editor, QStringLiteral("打印"))->setCheckState(Qt::Checked);
            editor.OkButton()->click();
        });
        // A double-click on the item opens the editor, as "属性" does.
        QListWidgetItem *item = screen.UserList()->item(0);
        const QPoint center = screen.UserList()->visualItemRect(item).center();
        QTest::mouseClick(screen.UserList()->viewport(), Qt::LeftButton, {}, center);
        QTest::mouseDClick(screen.UserList()->viewport(), Qt::LeftButton, {}, center);
        QVERIFY(sink->Messages.isEmpty());
        // bob's ,1012,,1013, gains ,10002, at its end, both in the table and in the screen's copy.
        QCOMPARE(storedRights(QStringLiteral("bob")), QStringLiteral(",1012,,1013,,10002,"));
        QCOMPARE(screen.OperatorAt(0).Rights, QStringLiteral(",1012,,1013,,10002,"));
        QVERIFY(TOperator().Login(QStringLiteral("bob"), valid));
        if (touch)
            QVERIFY(!TOperator().Login(QStringLiteral("bob"), QStringLiteral("secret")));
    }

    void addThroughTheScreenThenLogIn()
    {
        TOperatorListFrm screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.windowTitle(), QStringLiteral("操作员及权限"));
        QCOMPARE(listed(screen.UserList()), QStringList{"bob"});
        // With no row selected, Properties and Delete start disabled.
        QVERIFY(!screen.PropertiesButton()->isEnabled());
        QVERIFY(!screen.DeleteButton()->isEnabled());
        auto modal2 = AnswerModal<TOperatorEditorFrm>([](TOperatorEditorFrm &editor) {
            editor.LoginEdit()->setText(QStringLiteral("carol"));
            editor.NoteEdit()->setText(QStringLiteral("采购员"));
            editor.PasswordEdit()->setText(QStringLiteral("pw1"));
            editor.ConfirmEdit()->setText(QStringLiteral("pw1"));
            rightItem(editor, QStringLiteral("采购订单录入"))->setCheckState(Qt::Checked);
            editor.OkButton()->click();
        });
        screen.AddButton()->click();
        QVERIFY(sink->Messages.isEmpty());
        QCOMPARE(listed(screen.UserList()), (QStringList{"bob", "carol"}));
        QCOMPARE(screen.OperatorAt(1).Note, QStringLiteral("采购员"));
        // The screen's copy of the operator carries no password, yet the login below still
        // succeeds with pw1.
        QVERIFY(screen.OperatorAt(1).Password.isEmpty());
        QCOMPARE(storedRights(QStringLiteral("carol")), QStringLiteral(",1054,"));

        // Logging in through the dialog shows that the added operator and its single right, 1054,
        // reached the table.
        QTemporaryDir folder;
        TLoginFrm login(folder.path());
        QVERIFY(login.LoginBox()->findText(QStringLiteral("carol")) >= 0);
        login.show();
        login.LoginBox()->setEditText(QStringLiteral("carol"));
        login.PasswordEdit()->setText(QStringLiteral("pw1"));
        login.OkButton()->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(CurOperator.LoginId, QStringLiteral("carol"));
        QVERIFY(CurOperator.HasRight(1054));
        // Only the granted code is held; a neighbouring code is not.
        QVERIFY(!CurOperator.HasRight(1055));
    }

    void addingAnExistingLoginIsRefused()
    {
        TOperatorListFrm screen;
        screen.show();
        bool stayedOpen = false;
        auto modal3 = AnswerModal<TOperatorEditorFrm>([&stayedOpen](TOperatorEditorFrm &editor) {
            editor.LoginEdit()->setText(QStringLiteral("bob"));
            editor.PasswordEdit()->setText(QStringLiteral("taken"));
            editor.ConfirmEdit()->setText(QStringLiteral("taken"));
            editor.OkButton()->click();
            // Read inside the handler, while the editor is still the running modal.
            stayedOpen = editor.isVisible();
        });
        screen.AddButton()->click();
        QVERIFY(stayedOpen);
        // The duplicate login is refused with one message, and bob's password stays unchanged.
        QCOMPARE(sink->Messages, QStringList{kLoginExists});
        QCOMPARE(listed(screen.UserList()), QStringList{"bob"});
        QVERIFY(TOperator().Login(QStringLiteral("bob"), QStringLiteral("secret")));
    }

    void deleteAsksWithTheLoginName_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void deleteAsksWithTheLoginName()
    {
        QFETCH(bool, answer);
        TOperatorListFrm screen;
        screen.show();
        // Selecting a row enables both buttons.
        screen.UserList()->setCurrentRow(0);
        QVERIFY(screen.PropertiesButton()->isEnabled());
        QVERIFY(screen.DeleteButton()->isEnabled());
        // The sink answers the confirmation with the row's value, and the question names the
        // login.
        sink->Answers = {answer};
        screen.DeleteButton()->click();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r您确定要删除 bob 吗?\t\t")});
        QCOMPARE(loginExists(QStringLiteral("bob")), !answer);
        QCOMPARE(listed(screen.UserList()), answer ? QStringList() : QStringList{"bob"});
        // After a delete the list is empty and both buttons go back to disabled; after a cancel
        // they stay enabled.
        QCOMPARE(screen.DeleteButton()->isEnabled(), !answer);
        QCOMPARE(screen.PropertiesButton()->isEnabled(), !answer);
    }

    void screenNeedsItsRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        // The check is for code 100001: other codes do not help, and without it the call aborts
        // with EAbort and a message that names the code.
        QTest::newRow("without") << QStringLiteral(",1012,,10001,") << false;
        QTest::newRow("with") << QStringLiteral(",100001,") << true;
    }
    void screenNeedsItsRight()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        addOperator(QStringLiteral("admin"), QStringLiteral("a"), rights);
        // CurOperator logs in as admin before the screen is asked for.
        QVERIFY(CurOperator.Login(QStringLiteral("admin"), QStringLiteral("a")));
        // When the screen should open, its handler closes it at once; otherwise ExpectNoModal is
        // used and Seen() must stay false.
        auto screen = opens ? AnswerModal<TOperatorListFrm>([](TOperatorListFrm *frm) { frm->CloseButton()->click(); })
                            : ExpectNoModal();
        bool aborted = false;
        try {
            ShowOperatorsScreen();
        } catch (const EAbort &) {
            aborted = true;
        }
        QCOMPARE(screen.Seen(), opens);
        QCOMPARE(aborted, !opens);
        QCOMPARE(sink->Messages,
                 opens ? QStringList()
                       : QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(100001).\t")});
    }
};

XIANGBO_TEST(TestOperatorScreens);
#include "tst_operatorscreens.moc"
