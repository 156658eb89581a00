/*
 * Tests the operator session layer against a fresh test database for each test. It covers right
 * checks on in-memory TOperator values, login with salted password hashes and the upgrade of
 * clear-text rows, the add, edit and delete guards around the sa row, the rights catalogue and its
 * comma-wrapped string form, and per-login menus. init installs a recording sink, so tests compare
 * the exact texts shown to the user, creates the database and empties the global CurOperator;
 * cleanup empties it again before the database is dropped. The helpers read the operator table
 * directly, so assertions check what was stored rather than what the session reports.
 */
#include "session/Operator.h"
#include "session/PasswordHash.h"
#include "session/RightItems.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QSet>
#include <QtTest>
#include <memory>

namespace {

// Text expected whenever a right is missing; %1 takes the right number, so checks compare against
// kNoRight.arg(number), e.g. kNoRight.arg(1014).
const QString kNoRight = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t");
// The only message expected when an add reuses an existing LoginId.
const QString kLoginExists = QStringLiteral("\r\n登陆名已经存在,请换一个.\t");

// Reads the raw Password column so a test can tell a stored hash from clear text without going
// through CheckPassword.
QString storedPassword(const QString &loginId)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select [Password] from [operator] where LoginId=:LoginId"), {DBParam(QStringLiteral("LoginId"), loginId)});
    return rs.FirstValue().toString();
}

// The column text is pasted into the SQL, so callers pass a literal column name, bracketed where
// needed, as [Note] is.
QString storedColumn(const QString &loginId, const QString &column)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select %1 from [operator] where LoginId=:LoginId").arg(column), {DBParam(QStringLiteral("LoginId"), loginId)});
    return rs.FirstValue().toString();
}

// Ordered by LoginId so comparisons against a fixed list such as sa then zhang do not depend on
// insert order.
QStringList storedLogins()
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select LoginId from [operator] order by LoginId"));
    QStringList ids;
    for (int i = 0; i < rs.DataSet()->RecordCount(); ++i)
        ids << rs.DataSet()->ValueAt(i, 0).toString();
    return ids;
}

// Writes the row without SaveOperator, so the password stays clear text; this is the only way the
// tests build a row that needs the upgrade at login.
void insertClearTextRow(const QString &loginId, const QString &password, const QString &rights = QString())
{
    Database->ExecSql(QStringLiteral("insert into [operator](LoginId, [Password], Rights) values (:LoginId, :Password, :Rights)"),
                      {DBParam(QStringLiteral("LoginId"), loginId), DBParam(QStringLiteral("Password"), password),
                       DBParam(QStringLiteral("Rights"), rights)});
}

// Builds the record an editor would hand to SaveOperator; PasswordChanged is true so the save
// hashes Password instead of keeping the stored value.
ROperator newOperator(const QString &loginId, const QString &password, const QString &rights = QString(),
                      const QString &note = QString(), const QVariant &employeeId = QVariant())
{
    ROperator op;
    op.LoginId = loginId;
    op.Password = password;
    op.Rights = rights;
    op.Note = note;
    op.EmployeeId = employeeId;
    op.PasswordChanged = true;
    return op;
}

// An operator built only in memory, with no database read, so HasRight and CheckRight are tested
// on their own logic.
TOperator operatorWith(const QString &loginId, const QString &rights)
{
    TOperator op;
    op.LoginId = loginId;
    op.Rights = rights;
    return op;
}

} // namespace

// Each slot runs against its own database; rows added by one test never reach the next because
// init recreates the database.
class TestOperator : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Reinstalled by each init; tests read Messages, Last() and call Clear() to count and compare
    // what the user was shown.
    TRecordingSink *sink = nullptr;

private slots:
    // CurOperator is a global that outlives each test, so it is emptied here; otherwise a login
    // from the previous test would leak in.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
    }
    // The session is emptied before the database it was loaded from is released.
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // A right matches only as a whole comma-wrapped number. 101, 10 and 1 appear as digits inside
    // ",1012,,1013," but are not held, and a six-digit right does not grant its five-digit tail.
    // The login sa holds every number even with an empty rights string; the match is
    // case-sensitive, so SA holds nothing, and an empty login holds nothing.
    void hasRight_data()
    {
        QTest::addColumn<QString>("loginId");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("held");
        const QString two = QStringLiteral(",1012,,1013,");
        QTest::newRow("first of two") << "zhang" << two << 1012 << true;
        QTest::newRow("second of two") << "zhang" << two << 1013 << true;
        QTest::newRow("prefix 101") << "zhang" << two << 101 << false;
        QTest::newRow("prefix 10") << "zhang" << two << 10 << false;
        QTest::newRow("prefix 1") << "zhang" << two << 1 << false;
        QTest::newRow("digits across the doubled comma") << "zhang" << two << 21013 << false;
        QTest::newRow("not granted") << "zhang" << two << 1014 << false;
        QTest::newRow("six digits, not 10001") << "zhang" << ",100001," << 10001 << false;
        QTest::newRow("empty string") << "zhang" << "" << 1012 << false;
        QTest::newRow("sa, listed right") << "sa" << "" << 1012 << true;
        QTest::newRow("sa, warehouse list") << "sa" << "" << 2013 << true;
        QTest::newRow("sa, clients") << "sa" << "" << 10 << true;
        QTest::newRow("sa, any number") << "sa" << "" << 987654 << true;
        QTest::newRow("SA is not the super-user") << "SA" << "" << 1012 << false;
        QTest::newRow("nobody logged in") << "" << "" << 1012 << false;
    }
    // Nothing here touches the database; the row data alone decides the result.
    void hasRight()
    {
        QFETCH(QString, loginId);
        QFETCH(QString, rights);
        QFETCH(int, number);
        QFETCH(bool, held);
        QCOMPARE(operatorWith(loginId, rights).HasRight(number), held);
    }

    // Four combinations of held or missing with and without abort; only a missing right with
    // doAbort set should throw.
    void checkRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("doAbort");
        QTest::addColumn<bool>("held");
        QTest::newRow("held, abort") << ",1012,,1013," << 1013 << true << true;
        QTest::newRow("held, no abort") << ",1012,,1013," << 1012 << false << true;
        QTest::newRow("missing, abort") << ",1012,,1013," << 1014 << true << false;
        QTest::newRow("missing, no abort") << "" << 100001 << false << false;
    }
    // The message is expected for every missing right, whether or not CheckRight aborts.
    void checkRight()
    {
        QFETCH(QString, rights);
        QFETCH(int, number);
        QFETCH(bool, doAbort);
        QFETCH(bool, held);
        const TOperator op = operatorWith(QStringLiteral("zhang"), rights);
        // result stays false if EAbort is thrown, so it is compared only when no abort happened.
        bool aborted = false;
        bool result = false;
        try {
            result = op.CheckRight(number, doAbort);
        } catch (const EAbort &) {
            aborted = true;
        }
        // Trace: missing 1014 with doAbort gives aborted true; missing 100001 without abort
        // returns false and aborted stays false.
        QCOMPARE(aborted, !held && doAbort);
        if (!aborted)
            QCOMPARE(result, held);
        // A held right shows nothing; a missing one shows exactly one message naming that number.
        if (held) {
            QVERIFY(sink->Messages.isEmpty());
        } else {
            QCOMPARE(sink->Messages, QStringList{kNoRight.arg(number)});
        }
    }

    // The free CheckRight reads the global CurOperator and, called with just a number, throws
    // EAbort on a miss.
    void freeCheckRightUsesCurOperatorAndAborts()
    {
        CurOperator = operatorWith(QStringLiteral("zhang"), QStringLiteral(",1012,"));
        CheckRight(1012);
        QVERIFY(sink->Messages.isEmpty());
        QVERIFY_THROWS_EXCEPTION(EAbort, CheckRight(1013));
        QCOMPARE(sink->Messages, QStringList{kNoRight.arg(1013)});
        // Once emptied, the session holds no right, even 1012, which it held a moment before.
        CurOperator.Clear();
        QVERIFY_THROWS_EXCEPTION(EAbort, CheckRight(1012));
        QCOMPARE(sink->Last(), kNoRight.arg(1012));
    }

    // The test database seeds an sa row whose stored password is empty clear text.
    void freshSaLogsInWithEmptyPassword()
    {
        TOperator probe;
        probe.LoadOperator(QStringLiteral("sa"));
        QCOMPARE(probe.Name, QStringLiteral("系统管理员"));
        QVERIFY(probe.CheckPassword(QString()));
        // A single space does not count as the empty password; the input is not trimmed.
        QVERIFY(!probe.CheckPassword(QStringLiteral(" ")));

        // A failed login leaves CurOperator empty instead of half loaded.
        QVERIFY(!CurOperator.Login(QStringLiteral("sa"), QStringLiteral("x")));
        QVERIFY(CurOperator.IsEmpty());
        QVERIFY(CurOperator.Login(QStringLiteral("sa"), QString()));
        QCOMPARE(CurOperator.LoginId, QStringLiteral("sa"));
        QVERIFY(CurOperator.HasRight(2013));
        // The empty clear-text seed is replaced by a hash at this first login.
        QVERIFY(IsPasswordHash(storedPassword(QStringLiteral("sa"))));
        // After login the session keeps the stored hash in Password, never the typed text.
        QCOMPARE(CurOperator.Password, storedPassword(QStringLiteral("sa")));
        // The upgraded row still accepts the empty password and still rejects any other.
        TOperator again;
        QVERIFY(again.Login(QStringLiteral("sa"), QString()));
        QVERIFY(!again.Login(QStringLiteral("sa"), QStringLiteral("x")));
    }

    // The same secret stored for two logins must give different strings. The format is
    // pbkdf2-sha256$cost$salt$..., so section 2 split on '$' is the salt.
    void storedPasswordsAreSaltedHashes()
    {
        const QString secret = QStringLiteral("秘密Pass1");
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), secret), true));
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("li"), secret), true));
        const QString zhang = storedPassword(QStringLiteral("zhang"));
        const QString li = storedPassword(QStringLiteral("li"));
        for (const QString &stored : {zhang, li}) {
            QVERIFY2(!stored.contains(secret), qPrintable(stored));
            // The prefix carries PasswordHashCost(), so rows saved at the current cost start with
            // exactly this text.
            QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHashCost())));
            QVERIFY(IsPasswordHash(stored));
        }
        QVERIFY(zhang != li);
        // The salts differ too, not only the derived keys.
        QVERIFY(zhang.section(QLatin1Char('$'), 2, 2) != li.section(QLatin1Char('$'), 2, 2));

        QVERIFY(CurOperator.Login(QStringLiteral("li"), secret));
        QCOMPARE(CurOperator.Password, li);
        QVERIFY(!CurOperator.Password.contains(secret));
        // Passwords are compared case-sensitively; only the case of one letter differs from the
        // secret.
        QVERIFY(!CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("秘密pass1")));
        // A login of a hashed row does not rewrite it.
        QVERIFY(CurOperator.Login(QStringLiteral("zhang"), secret));
        QCOMPARE(storedPassword(QStringLiteral("zhang")), zhang);
    }

    // A clear-text row must accept its password once, then be rewritten as a hash.
    void clearTextRowIsUpgradedAtLogin()
    {
        const QString old = QStringLiteral("Old密码");
        insertClearTextRow(QStringLiteral("zhang"), old, QStringLiteral(",1012,"));

        // The attempt differs only in the case of the first letter, so it fails and writes
        // nothing.
        QVERIFY(!CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("old密码")));
        QVERIFY(CurOperator.IsEmpty());
        QCOMPARE(storedPassword(QStringLiteral("zhang")), old); // a failed attempt writes nothing

        QVERIFY(CurOperator.Login(QStringLiteral("zhang"), old));
        const QString stored = storedPassword(QStringLiteral("zhang"));
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(!stored.contains(old));
        QCOMPARE(CurOperator.Password, stored);
        QVERIFY(CurOperator.HasRight(1012));

        TOperator next;
        QVERIFY(!next.Login(QStringLiteral("zhang"), QStringLiteral("old密码")));
        // The stored hash text, typed as a password, is hashed and compared like any input, so it
        // fails.
        QVERIFY(!next.Login(QStringLiteral("zhang"), stored)); // the hash text is no password
        QVERIFY(next.Login(QStringLiteral("zhang"), old));
        // The second successful login leaves the already hashed row unchanged.
        QCOMPARE(storedPassword(QStringLiteral("zhang")), stored);
    }

    // Every failure kind, including a login in another case and an empty login, must leave the
    // session fully empty.
    void failedLoginEmptiesTheOperator_data()
    {
        QTest::addColumn<QString>("loginId");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "zhang" << "pw2";
        QTest::newRow("password of another operator") << "zhang" << "pw-li";
        QTest::newRow("empty password") << "zhang" << "";
        QTest::newRow("unknown login") << "wang" << "pw1";
        QTest::newRow("login in other case") << "Zhang" << "pw1";
        QTest::newRow("empty login") << "" << "";
    }
    void failedLoginEmptiesTheOperator()
    {
        QFETCH(QString, loginId);
        QFETCH(QString, password);
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw1"), QStringLiteral(",1012,"),
                                                    QStringLiteral("备注")),
                                        true));
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("li"), QStringLiteral("pw-li")), true));
        // A successful login first fills every field, so the failure below must clear each of
        // them, not only LoginId.
        QVERIFY(CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw1")));
        QCOMPARE(CurOperator.Note, QStringLiteral("备注"));

        QVERIFY(!CurOperator.Login(loginId, password));
        QVERIFY(CurOperator.IsEmpty());
        QVERIFY(CurOperator.Password.isEmpty());
        QVERIFY(CurOperator.Rights.isEmpty());
        QVERIFY(CurOperator.Note.isEmpty());
        QVERIFY(!CurOperator.HasRight(1012));
        // With Password cleared, even the password just attempted does not check.
        QVERIFY(!CurOperator.CheckPassword(password));
        QVERIFY(sink->Messages.isEmpty()); // the dialog shows nothing on a failed login
    }

    // Loading an unknown login empties an object that was loaded before, Name included.
    void loadOperatorWithMissingLoginEmpties()
    {
        TOperator op;
        op.LoadOperator(QStringLiteral("sa"));
        QCOMPARE(op.LoginId, QStringLiteral("sa"));
        op.LoadOperator(QStringLiteral("nobody"));
        QVERIFY(op.IsEmpty());
        QVERIFY(op.Name.isEmpty());
        // An empty object rejects even the empty password, unlike the seeded sa row.
        QVERIFY(!op.CheckPassword(QString()));
    }

    // A refused add must leave every column of the existing row unchanged: password hash, rights,
    // note and EmployeeId.
    void addingAnExistingLoginIsRefused()
    {
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw1"), QStringLiteral(",1012,"),
                                                    QStringLiteral("老的"), 3),
                                        true));
        const QString hash = storedPassword(QStringLiteral("zhang"));
        // Cleared so only the refusal message is counted.
        sink->Clear();

        QVERIFY(!TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw2"), QStringLiteral(",1013,"),
                                                     QStringLiteral("新的"), 4),
                                         true));
        QCOMPARE(sink->Messages, QStringList{kLoginExists});
        QCOMPARE(storedPassword(QStringLiteral("zhang")), hash);
        QCOMPARE(storedColumn(QStringLiteral("zhang"), QStringLiteral("Rights")), QStringLiteral(",1012,"));
        QCOMPARE(storedColumn(QStringLiteral("zhang"), QStringLiteral("[Note]")), QStringLiteral("老的"));
        QCOMPARE(storedColumn(QStringLiteral("zhang"), QStringLiteral("EmployeeId")).toInt(), 3);
        QVERIFY(CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw1")));
        QVERIFY(!CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw2")));
        // No second row was inserted for the duplicate login.
        QCOMPARE(storedLogins(), QStringList({QStringLiteral("sa"), QStringLiteral("zhang")}));
    }

    // action codes: 0 add, 1 edit, 2 delete, each tried for sa and SA. Writes to sa are refused in
    // either case, although HasRight treats only the exact lowercase sa as super-user.
    void saIsNeverWrittenOrDeleted_data()
    {
        QTest::addColumn<QString>("loginId");
        QTest::addColumn<int>("action"); // 0 add, 1 edit, 2 delete
        for (const char *id : {"sa", "SA"}) {
            QTest::addRow("add %s", id) << id << 0;
            QTest::addRow("edit %s", id) << id << 1;
            QTest::addRow("delete %s", id) << id << 2;
        }
    }
    void saIsNeverWrittenOrDeleted()
    {
        QFETCH(QString, loginId);
        QFETCH(int, action);
        const QString saPassword = storedPassword(QStringLiteral("sa"));
        bool done = true;
        if (action == 2) {
            done = TOperator::DeleteOperator(loginId);
        } else {
            ROperator op = newOperator(loginId, QStringLiteral("x"), QStringLiteral(",1012,"), QStringLiteral("n"));
            done = TOperator::SaveOperator(op, action == 0);
        }
        // Each refusal shows exactly one message and leaves the table with just sa, its password
        // and its empty rights, and sa still logs in with the empty password.
        QVERIFY(!done);
        QCOMPARE(sink->Messages.size(), 1);
        QCOMPARE(storedLogins(), QStringList{QStringLiteral("sa")});
        QCOMPARE(storedPassword(QStringLiteral("sa")), saPassword);
        QVERIFY(storedColumn(QStringLiteral("sa"), QStringLiteral("Rights")).isEmpty());
        QVERIFY(CurOperator.Login(QStringLiteral("sa"), QString()));
    }

    // LoadAll leaves sa out: it counts 1 with one added operator and 0 after that one is deleted.
    void deletingTheLastOperatorLeavesOnlySa()
    {
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw1")), true));
        QCOMPARE(TOperator::LoadAll().size(), 1);
        QVERIFY(TOperator::DeleteOperator(QStringLiteral("zhang")));
        // A second delete of the same login finds no row and returns false.
        QVERIFY(!TOperator::DeleteOperator(QStringLiteral("zhang")));
        QVERIFY(TOperator::LoadAll().isEmpty());
        QCOMPARE(storedLogins(), QStringList{QStringLiteral("sa")});
        QVERIFY(!CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw1")));
        QVERIFY(CurOperator.Login(QStringLiteral("sa"), QString()));
    }

    // LoadAll returns operators in LoginId order with Password empty and PasswordChanged false, so
    // saving a loaded record unchanged keeps the stored hash.
    void loadAllListsOperatorsWithoutPasswords()
    {
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw1"), QStringLiteral(",1012,,1013,"),
                                                    QStringLiteral("采购员"), 7),
                                        true));
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("li"), QStringLiteral("pw2")), true));
        const QList<ROperator> all = TOperator::LoadAll();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].LoginId, QStringLiteral("li"));
        // An EmployeeId never set is read back as null, not 0.
        QVERIFY(all[0].EmployeeId.isNull());
        QVERIFY(all[0].Rights.isEmpty());
        QCOMPARE(all[1].LoginId, QStringLiteral("zhang"));
        QCOMPARE(all[1].Rights, QStringLiteral(",1012,,1013,"));
        QCOMPARE(all[1].Note, QStringLiteral("采购员"));
        QCOMPARE(all[1].EmployeeId.toInt(), 7);
        for (const ROperator &op : all) {
            QVERIFY(op.Password.isEmpty());
            QVERIFY(!op.PasswordChanged);
        }
    }

    // An edit with PasswordChanged false keeps the hash but writes rights, note and a null
    // EmployeeId.
    void editingKeepsThePasswordUnlessChanged()
    {
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw1"), QString(), QString(), 7), true));
        const QString hash = storedPassword(QStringLiteral("zhang"));

        ROperator op = TOperator::LoadAll().first();
        op.Rights = QStringLiteral(",1014,");
        op.Note = QStringLiteral("改过");
        op.EmployeeId = QVariant();
        QVERIFY(TOperator::SaveOperator(op, false));
        QCOMPARE(storedPassword(QStringLiteral("zhang")), hash);
        QVERIFY(CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw1")));
        QCOMPARE(CurOperator.Rights, QStringLiteral(",1014,"));
        QCOMPARE(CurOperator.Note, QStringLiteral("改过"));
        QVERIFY(TOperator::LoadAll().first().EmployeeId.isNull());

        // Both fields must be set; Password alone, with PasswordChanged false, would be ignored by
        // the save.
        op.Password = QStringLiteral("pw2");
        op.PasswordChanged = true;
        QVERIFY(TOperator::SaveOperator(op, false));
        QVERIFY(IsPasswordHash(storedPassword(QStringLiteral("zhang"))));
        QVERIFY(!CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw1")));
        QVERIFY(CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw2")));

        // Editing an operator deleted meanwhile does not bring it back.
        QVERIFY(TOperator::DeleteOperator(QStringLiteral("zhang")));
        sink->Clear();
        // Editing a deleted login fails with one message and does not insert the row again.
        QVERIFY(!TOperator::SaveOperator(op, false));
        QCOMPARE(sink->Messages.size(), 1);
        QCOMPARE(storedLogins(), QStringList{QStringLiteral("sa")});
    }

    // SavePassword on the session writes a new hash and puts the same hash into
    // CurOperator.Password.
    void savePasswordStoresAHash()
    {
        QVERIFY(CurOperator.Login(QStringLiteral("sa"), QString()));
        QVERIFY(CurOperator.SavePassword(QStringLiteral("新密码")));
        const QString stored = storedPassword(QStringLiteral("sa"));
        QVERIFY(IsPasswordHash(stored));
        QCOMPARE(CurOperator.Password, stored);
        QVERIFY(CurOperator.CheckPassword(QStringLiteral("新密码")));
        QVERIFY(!CurOperator.CheckPassword(QString()));
        TOperator next;
        QVERIFY(!next.Login(QStringLiteral("sa"), QString()));
        QVERIFY(next.Login(QStringLiteral("sa"), QStringLiteral("新密码")));

        // An operator that never loaded a row has nothing to update, so SavePassword returns
        // false.
        TOperator nobody;
        QVERIFY(!nobody.SavePassword(QStringLiteral("x")));
    }

    // RightsList has 48 entries with unique numbers, ordered down the left column and then the
    // right one. The numbers checked last are held by sa through HasRight yet are not listed.
    void rightsListOrder()
    {
        const TRightItems &items = RightsList();
        QCOMPARE(items.size(), 48);
        QSet<int> numbers;
        for (const TRightItem &item : items)
            numbers.insert(item.Number);
        QCOMPARE(numbers.size(), items.size());
        // Read down the left column, then the right one.
        QCOMPARE(items[0].Number, 1012);
        QCOMPARE(items[0].Caption, QStringLiteral("部门设置"));
        QCOMPARE(items[22].Number, 1036);
        QCOMPARE(items[22].Caption, QStringLiteral("采购到货报表"));
        // The purchase summary's own right follows the arrival report right.
        QCOMPARE(items[23].Number, 1037);
        QCOMPARE(items[23].Caption, QStringLiteral("采购收货汇总表"));
        // The supplier scorecard's right follows the purchase summary's.
        QCOMPARE(items[24].Number, 1075);
        QCOMPARE(items[24].Caption, QStringLiteral("供应商评估"));
        QCOMPARE(items[25].Number, 1071);
        QCOMPARE(items[25].Caption, QStringLiteral("采购检验录入"));
        // The invoice match list's own right follows the invoice report right.
        QCOMPARE(items[30].Number, 1068);
        QCOMPARE(items[31].Number, 1074);
        QCOMPARE(items[31].Caption, QStringLiteral("发票核对"));
        QCOMPARE(items[40].Number, 100001);
        QCOMPARE(items[40].Caption, QStringLiteral("操作员及权限管理"));
        QCOMPARE(items[47].Number, 10007);
        QCOMPARE(items[47].Caption, QStringLiteral("工具菜单设置"));
        for (int unlisted : {10001, 2013, 62, 10})
            QVERIFY(!numbers.contains(unlisted));
    }

    // MakeRightsString writes numbers in RightsList order, not in the order given, and drops any
    // number not in the list. GrantedRights reads them back in list order. Example: {10007, 1071,
    // 1012} gives ",1012,,1071,,10007,". An empty list gives an empty string.
    void rightsStringRoundTrip_data()
    {
        QTest::addColumn<QList<int>>("granted");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QList<int>>("parsed");
        QTest::newRow("two in list order") << QList<int>{1012, 1013} << ",1012,,1013," << QList<int>{1012, 1013};
        QTest::newRow("ticked out of order") << QList<int>{10007, 1071, 1012} << ",1012,,1071,,10007,"
                                             << QList<int>{1012, 1071, 10007};
        // 1036 sits at index 22 and 1071 at index 25, so 1036 is written first.
        QTest::newRow("left column after right") << QList<int>{1036, 1071} << ",1036,,1071," << QList<int>{1036, 1071};
        QTest::newRow("unlisted numbers dropped") << QList<int>{10001, 100001, 2013} << ",100001," << QList<int>{100001};
        QTest::newRow("none") << QList<int>{} << "" << QList<int>{};
    }
    void rightsStringRoundTrip()
    {
        QFETCH(QList<int>, granted);
        QFETCH(QString, rights);
        QFETCH(QList<int>, parsed);
        QCOMPARE(MakeRightsString(RightsList(), granted), rights);
        QCOMPARE(GrantedRights(RightsList(), rights), parsed);

        // Through the table and a login: exactly the listed rights are held.
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw"), rights), true));
        QVERIFY(CurOperator.Login(QStringLiteral("zhang"), QStringLiteral("pw")));
        for (const TRightItem &item : RightsList())
            QCOMPARE(CurOperator.HasRight(item.Number), parsed.contains(item.Number));
    }

    // The full list given in reverse comes back in list order, so the output order comes only from
    // RightsList.
    void everyRightRoundTrips()
    {
        QList<int> all;
        for (const TRightItem &item : RightsList())
            all << item.Number;
        QList<int> reversed(all.crbegin(), all.crend());
        const QString rights = MakeRightsString(RightsList(), reversed);
        QVERIFY(rights.startsWith(QStringLiteral(",1012,,1013,,1014,")));
        QVERIFY(rights.endsWith(QStringLiteral(",10005,,10007,")));
        QCOMPARE(GrantedRights(RightsList(), rights), all);
    }

    // Menus are kept per login: unknown logins and logins never set read empty, and an edit
    // through SaveOperator leaves the stored menus in place.
    void menusArePerOperator()
    {
        QVERIFY(TOperator::SaveOperator(newOperator(QStringLiteral("zhang"), QStringLiteral("pw")), true));
        QVERIFY(GetMenus(QStringLiteral("sa")).isEmpty());
        const QString menus = QStringLiteral("采购订单=10,20\r\n采购计划=30,40");
        SetMenus(QStringLiteral("sa"), menus);
        QCOMPARE(GetMenus(QStringLiteral("sa")), menus);
        QVERIFY(GetMenus(QStringLiteral("zhang")).isEmpty());
        QVERIFY(GetMenus(QStringLiteral("nobody")).isEmpty());
        // Saving the operator keeps its desktop.
        SetMenus(QStringLiteral("zhang"), menus);
        ROperator op = TOperator::LoadAll().first();
        op.Rights = QStringLiteral(",1012,");
        QVERIFY(TOperator::SaveOperator(op, false));
        QCOMPARE(GetMenus(QStringLiteral("zhang")), menus);
    }
};

XIANGBO_TEST(TestOperator);
#include "tst_operator.moc"
