// The backup dialog: its settings, the backup and restore commands, and the
// backup of the closing program.
#include "BackupFixture.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/ui/FrmBackup.h"
#include "maintenance/ui/MaintenanceScreens.h"
#include "screens/ui/Mall.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <QRegularExpression>
#include <memory>

using namespace backupfixture;

// Each test gets a fresh recording sink, test database and temporary directory from init, and
// cleanup undoes the static dialog hooks and the shared Mall and operator, so no test sees state
// left by another.
class TestBackupScreens : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    std::unique_ptr<TTestDatabase> db;
    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void init()
    {
        // The sink is installed first so every message box shown during the test lands in
        // Messages, and its Answers list supplies the replies to questions.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        dir = std::make_unique<QTemporaryDir>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        Mall.Clear();
        // Mall is cleared before the maintenance screens are registered, so each test starts from
        // the same registry.
        RegisterMaintenanceScreens(Mall);
        AddMasterAndDocuments();
    }
    void cleanup()
    {
        // The chooser and picker are static hooks, and some tests install lambdas that capture
        // their locals by reference; resetting them to nullptr keeps a later test from calling
        // into a finished test's stack.
        TFrmBackup::SetFileChooser(nullptr);
        TFrmBackup::SetDirectoryPicker(nullptr);
        Mall.Clear();
        CurOperator.Clear();
        db.reset();
        dir.reset();
    }

    // Row one expects a backslash to be appended after a backslash path on any platform. The slash
    // rows expect native separators, and a path that already ends in a separator gets no second
    // one.
    void okStoresScheduleAndDirectoryWithItsSeparator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("D:\\bak") << QStringLiteral("D:\\bak") << QStringLiteral("D:\\bak\\");
        QTest::newRow("platform directory") << QStringLiteral("/var/备份") << QDir::toNativeSeparators(QStringLiteral("/var/备份/"));
        QTest::newRow("already ended") << QStringLiteral("/var/bak/") << QDir::toNativeSeparators(QStringLiteral("/var/bak/"));
    }
    void okStoresScheduleAndDirectoryWithItsSeparator()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Stored values are preset so the test can see the dialog load them before they are
        // changed.
        Database->ExecSql(QStringLiteral("update [backup] set TypeId=3, BackDir='/old/'"));
        TFrmBackup dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("备份设置与恢复"));
        QCOMPARE(dlg.ScheduleGroup()->checkedId(), 3);
        QCOMPARE(dlg.DirEdit()->text(), QStringLiteral("/old/"));
        // Button ids match TypeId values: id 3 is checked for TypeId 3, and clicking id 2 is
        // stored as TypeId 2.
        dlg.ScheduleGroup()->button(2)->click();
        dlg.DirEdit()->setText(typed);
        dlg.OkButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const TBackupSettings settings = TBackupSettings::Load(*Database);
        QCOMPARE(settings.TypeId, 2);
        QCOMPARE(settings.BackDir, stored);
        // The scheduled name is BackDir, then "bak", then the date as yyyyMMdd, then ".bak"; for
        // 2013-01-16 and the first row this gives D:\bak\bak20130116.bak.
        QCOMPARE(settings.ScheduledFile(QDate(2013, 1, 16)), stored + QStringLiteral("bak20130116.bak"));
        // A successful OK shows no message.
        QVERIFY(sink->Messages.isEmpty());
    }

    void cancelStoresNothingAndThePickerKeepsTheDirectoryWhenCancelled()
    {
        // A picker that returns an empty string counts as cancelled, and the edit keeps its text.
        TFrmBackup::SetDirectoryPicker([](QWidget *, const QString &) { return QString(); });
        TFrmBackup dlg;
        dlg.DirEdit()->setText(QStringLiteral("/kept"));
        dlg.PickButton()->click();
        QCOMPARE(dlg.DirEdit()->text(), QStringLiteral("/kept"));
        TFrmBackup::SetDirectoryPicker([](QWidget *, const QString &) { return QStringLiteral("/chosen"); });
        dlg.PickButton()->click();
        // A picked directory is stored with native separators and a trailing separator.
        QCOMPARE(dlg.DirEdit()->text(), QDir::toNativeSeparators(QStringLiteral("/chosen/")));
        dlg.ScheduleGroup()->button(1)->click();
        dlg.CancelButton()->click();
        // Cancel discards both the schedule click and the picked directory, so the fresh
        // database's TypeId 0 and empty BackDir remain.
        QCOMPARE(TBackupSettings::Load(*Database).TypeId, 0);
        QCOMPARE(TBackupSettings::Load(*Database).BackDir, QString());
    }

    void backupThenRestoreFromTheDialog()
    {
        // The dialogs start in the backup folder: the data folder while none is set.
        qputenv("ZQ_HOME", dir->filePath(QStringLiteral("home")).toLocal8Bit());
        // A single company row is set so the restore warning has a known company name to show.
        Database->ExecSql(QStringLiteral("delete from Company"));
        Database->ExecSql(QStringLiteral("insert into Company(Id, CompanyName) values(1, '上海新星机械厂')"));
        const QString file = dir->filePath(QStringLiteral("screen.bak"));
        QList<bool> saves;
        QStringList starts;
        // The chooser records the save flag and the start directory of each call, and it returns
        // the same file for the backup and for both restores.
        TFrmBackup::SetFileChooser([&](QWidget *, bool save, const QString &start) {
            saves << save;
            starts << start;
            return file;
        });
        // The snapshot is taken before the backup, so a full restore must reproduce it exactly.
        const QStringList before = Snapshot(*Database, ComparedTables());
        TFrmBackup dlg;
        dlg.BackupButton()->click();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n备份操作执行成功!")});
        QVERIFY(QFileInfo::exists(file));
        // With no BackDir stored, the backup chooser starts in the ZQ_HOME directory with a
        // trailing separator.
        QCOMPARE(starts, QStringList{BackupDirWithSeparator(dir->filePath(QStringLiteral("home")))});

        // Rows are deleted after the backup so that a restore shows up as their return, and a
        // count of 0 shows that nothing was restored.
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl"));
        // Cancelled at the warning: nothing restored. The warning names the
        // backup's company and time and says what happens to today's data.
        sink->Clear();
        sink->Answers = {false};
        // The restore chooser starts in the directory typed in the edit, unchanged; the check on
        // starts.last() relies on this.
        dlg.DirEdit()->setText(dir->path());
        dlg.RestoreButton()->click();
        QCOMPARE(sink->Messages.size(), 1);
        const QString question = sink->Messages[0];
        QVERIFY2(question.contains(QStringLiteral("上海新星机械厂")), qPrintable(question));
        QVERIFY2(question.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("到今天为止的全部数据都将被这个备份中的数据替换")), qPrintable(question));
        QVERIFY2(question.endsWith(QStringLiteral("您确定要进行数据恢复操作吗?\t")), qPrintable(question));
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrmdl")), 0);
        QCOMPARE(starts.last(), dir->path());

        sink->Clear();
        sink->Answers = {true};
        dlg.RestoreButton()->click();
        QCOMPARE(sink->Messages.size(), 2);
        QCOMPARE(sink->Messages[0], question);
        // The data replaced went to a safety backup, named in the message.
        static const QRegularExpression done(QStringLiteral("^\r\n恢复操作执行成功!\r\n恢复前的数据另存在 (.+)\\.$"));
        const QRegularExpressionMatch m = done.match(sink->Messages[1]);
        QVERIFY2(m.hasMatch(), qPrintable(sink->Messages[1]));
        QVERIFY(QFileInfo::exists(m.captured(1)));
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        // The chooser is called once for the backup (save) and once for each restore (open),
        // including the cancelled one, so the restore asks for the file before it shows the
        // warning.
        QCOMPARE(saves, (QList<bool>{true, false, false}));
        // The variable is unset so later tests do not inherit the home directory.
        qunsetenv("ZQ_HOME");
    }

    void restoringSomethingElseShowsWhyAndChangesNothing()
    {
        const QString file = dir->filePath(QStringLiteral("notes.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a backup");
        f.close();
        TFrmBackup::SetFileChooser([&](QWidget *, bool, const QString &) { return file; });
        const QStringList before = Snapshot(*Database, ComparedTables());
        // The answer is yes, so a single message proves that the refusal came before any question.
        sink->Answers = {true};
        TFrmBackup dlg;
        dlg.RestoreButton()->click();
        // Refused before any question.
        QCOMPARE(sink->Messages.size(), 1);
        // The refusal names the file with native separators.
        QVERIFY2(sink->Messages[0].startsWith(QStringLiteral("\r\n文件 ") + QDir::toNativeSeparators(file)
                                              + QStringLiteral(" 不是本系统的备份文件")),
                 qPrintable(sink->Messages[0]));
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
    }

    void closingTheProgramBacksUpWhenDue()
    {
        TBackupSettings settings;
        // EveryExit together with a separator-ended directory makes RunBackupOnExit write today's
        // scheduled file.
        settings.TypeId = TBackupSettings::EveryExit;
        settings.BackDir = BackupDirWithSeparator(dir->path());
        settings.Save(*Database);
        Mall.RunBackupOnExit(nullptr);
        QVERIFY(QFileInfo::exists(settings.ScheduledFile(QDate::currentDate())));
        QVERIFY(sink->Messages.isEmpty());

        // A directory that is not there: the message, and closing goes on.
        settings.BackDir = BackupDirWithSeparator(dir->filePath(QStringLiteral("gone")));
        settings.Save(*Database);
        // The failure is reported through one message, and the call returns normally.
        Mall.RunBackupOnExit(nullptr);
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Messages[0].contains(QStringLiteral("备份时,复制文件失败")));
    }
};

XIANGBO_TEST(TestBackupScreens);
#include "tst_backupscreens.moc"
