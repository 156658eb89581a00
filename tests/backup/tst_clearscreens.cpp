// The clearing dialog: its messages, the backup before clearing, the
// restart, and an error that leaves everything in place.
#include "BackupFixture.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/DataClearer.h"
#include "maintenance/ui/ClearDataFrm.h"
#include "maintenance/ui/MaintenanceScreens.h"
#include "screens/ui/Mall.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

using namespace backupfixture;

// Each test runs with a fresh test database that holds master data and documents, and with a
// recording sink. It also logs in "sa", registers the maintenance screens in Mall and sets a
// restarter that only counts its calls.
class TestClearScreens : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Owned per test; cleanup resets it so the next test starts from a new database.
    std::unique_ptr<TTestDatabase> db;
    // Bumped by the restarter lambda: 1 is expected after a full clear, 0 after a failed one.
    int restarts = 0;

private slots:
    void init()
    {
        // The sink is kept so tests can read the recorded Messages and queue Answers, which are
        // consumed in order by confirmation prompts.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Clearing first drops any operator state left by another test before the login is set.
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        Mall.Clear();
        // Registration lets Mall.ShowClearData open the dialog in the tests that go through Mall.
        RegisterMaintenanceScreens(Mall);
        restarts = 0;
        // The lambda captures this, so cleanup removes it before the object can go away.
        TClearDataFrm::SetRestarter([this] { ++restarts; });
        // This provides at least one supplier (count 1 is asserted later) and document rows such
        // as buplanfrm.
        AddMasterAndDocuments();
    }
    void cleanup()
    {
        // The hook is reset before the database, so no clear can call into a finished test.
        TClearDataFrm::SetRestarter(nullptr);
        Mall.Clear();
        CurOperator.Clear();
        db.reset();
    }

    void okWithoutAChoiceAsksForOne()
    {
        TClearDataFrm dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("数据清理"));
        QVERIFY(!dlg.BusinessButton()->isChecked());
        QVERIFY(!dlg.AllButton()->isChecked());
        QVERIFY(dlg.BackupFirstBox()->isChecked());
        dlg.OkButton()->click();
        // The sink records the text exactly, including its line breaks and tab padding.
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n必须选择要清除的数据范围!\t")});
        QVERIFY(dlg.result() != QDialog::Accepted);

        // Declined at the confirmation: the dialog stays, nothing is deleted.
        sink->Clear();
        dlg.AllButton()->click();
        // One queued "no" for the confirmation that OK now asks.
        sink->Answers = {false};
        dlg.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r您确定要删除 所选中的数据 吗?\t\t")});
        QVERIFY(dlg.result() != QDialog::Accepted);
        QCOMPARE(Count(*Database, QStringLiteral("supplier")), 1);
        // The backup path is known before any backup is made; no file there shows that declining
        // stops before the backup step.
        QVERIFY(!QFileInfo::exists(dlg.BackupFile()));
    }

    void clearingAllBacksUpFirstThenRestarts()
    {
        // The backup goes to a temporary directory that is removed when the test ends.
        QTemporaryDir dir;
        // The directory is stored with native separators and a trailing separator, the same prefix
        // the backup file name is checked against below.
        Database->ExecSql(QStringLiteral("update [backup] set BackDir=:D"),
                          {DBParam(QStringLiteral("D"), QDir::toNativeSeparators(dir.path() + QLatin1Char('/')))});
        // The snapshot is taken before clearing, to compare with what the backup holds.
        const QStringList before = Snapshot(*Database, ComparedTables());
        QString backupFile;
        sink->Answers = {true};
        {
            // The handler runs on the dialog once it opens modally, and the block scope ends the
            // answering when ShowClearData returns.
            auto answer = AnswerModal<TClearDataFrm>([&](TClearDataFrm &dlg) {
                backupFile = dlg.BackupFile();
                dlg.AllButton()->click();
                dlg.OkButton()->click();
            });
            Mall.ShowClearData(nullptr);
        }
        // The confirmation comes first, then the notice that the program restarts; restarts shows
        // the hook was called once.
        QCOMPARE(sink->Messages, (QStringList{QStringLiteral("\r您确定要删除 所选中的数据 吗?\t\t"),
                                              QStringLiteral("\r\n数据初始完成,软件将重新启动!")}));
        QCOMPARE(restarts, 1);
        // Choosing all empties both the business and the base tables.
        for (const QString &table : TDataClearer::BusinessTables() + TDataClearer::BaseTables())
            QCOMPARE(Count(*Database, table), 0);
        // The backup holds what was there.
        QVERIFY(backupFile.startsWith(QDir::toNativeSeparators(dir.path() + QLatin1Char('/'))));
        TDatabase copy;
        QString error;
        // An embedded database backup can be opened as a database and compared row by row; for
        // PostgreSQL the test only checks that a non-empty file was written.
        if (!db->IsPg()) {
            QVERIFY(copy.TryConnect(EmbeddedConnectionString(backupFile), error));
            QCOMPARE(Snapshot(copy, ComparedTables()), before);
            // The copy is disconnected so the backup file is closed before the temporary directory
            // is deleted.
            copy.SetConnected(false);
        } else {
            QVERIFY(QFileInfo(backupFile).size() > 0);
        }
    }

    // The dialog is driven directly without going through Mall; with backup unchecked, only
    // documents are cleared.
    void clearingDocumentsWithoutBackupKeepsMasterData()
    {
        TClearDataFrm dlg;
        dlg.BusinessButton()->click();
        dlg.BackupFirstBox()->setChecked(false);
        sink->Answers = {true};
        dlg.OkButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!QFileInfo::exists(dlg.BackupFile()));
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrm")), 0);
        QCOMPARE(Count(*Database, QStringLiteral("supplier")), 1);
        QCOMPARE(Count(*Database, QStringLiteral("ware")), 1);
    }

    void aFailingDeleteGoesToTheErrorHandlerAndChangesNothing()
    {
        // The table is created through ExecAsOwner; its foreign key to supplier makes "delete from
        // supplier" fail.
        db->ExecAsOwner(QStringLiteral("create table xref (id integer primary key, supplierid integer "
                                            "references supplier(Id))"));
        Database->ExecSql(QStringLiteral("insert into xref select 1, min(Id) from supplier"));
        const QStringList before = Snapshot(*Database, ComparedTables());
        // The first answer confirms the clear, the second declines to report the error.
        sink->Answers = {true, false}; // clear: yes; report the error: no
        {
            auto answer = AnswerModal<TClearDataFrm>([&](TClearDataFrm &dlg) {
                dlg.AllButton()->click();
                dlg.BackupFirstBox()->setChecked(false);
                dlg.OkButton()->click();
                QVERIFY(dlg.isVisible()); // stays open
            });
            Mall.ShowClearData(nullptr);
        }
        // Two messages: the confirmation and the error handler's message, which names the failing
        // statement.
        QCOMPARE(sink->Messages.size(), 2);
        QVERIFY(sink->Messages[1].startsWith(QStringLiteral("\r\r\n非常抱歉,系统遇到如下异常:")));
        QVERIFY2(sink->Messages[1].contains(QStringLiteral("delete from supplier")), qPrintable(sink->Messages[1]));
        QCOMPARE(restarts, 0);
        // Nothing changed, and restarts stays 0, so the failed clear triggers no restart.
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
    }
};

// Registers the class with the shared test main.
XIANGBO_TEST(TestClearScreens);
#include "tst_clearscreens.moc"
