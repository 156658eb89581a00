/*
 * Checks the about box: its title and identity labels, the data source it shows, its link to the
 * program folder, and the button that opens the company dialog in editable or read-only form
 * depending on the operator's rights. Dialogs are handled through AnswerModal, whose callback
 * receives the form so its state can be captured and checked after the opening call returns.
 * Desktop URL opening for the file scheme is redirected to UrlRecorder, so the link can be
 * followed without starting any program. Each test gets a fresh database and sink, and cleanup
 * clears the operator set by the data-driven test.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "app/ui/CompanyInfoFrm.h"
#include "app/ui/ShellScreens.h"
#include "app/ui/aboutFrm.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Receives the URLs the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
  public:
    // Filled in call order by open while the recorder is registered as the handler for the file
    // scheme.
    QList<QUrl> Opened;
  public slots:
    // Must stay a slot, because setUrlHandler finds it by the name "open".
    void open(const QUrl &url) { Opened << url; }
};

class TestAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void showsIdentityAndDatabase()
    {
        QStringList texts;
        QString title;
        QString database;
        // The callback captures the title, every label's text and the database label while
        // ShowAboutBox runs. The checks below read those captures afterwards.
        auto about = AnswerModal<TaboutFrm>([&](TaboutFrm *frm) {
            title = frm->windowTitle();
            for (const QLabel *label : frm->findChildren<QLabel *>())
                texts << label->text();
            database = frm->DatabaseLabel()->text();
        });
        ShowAboutBox(nullptr);
        QCOMPARE(title, QStringLiteral("关于..."));
        for (const QString &text : {QStringLiteral("翔泊采购管理系统"), QStringLiteral("单机版 3.01.130116"),
                                    QStringLiteral("DIZEV301"), QStringLiteral("Build130116")})
            QVERIFY2(texts.contains(text), qPrintable(text));
        // The data source must not be empty, so the equality below cannot pass by comparing two
        // empty strings.
        QVERIFY(!Database->DataSource().isEmpty());
        QCOMPARE(database, Database->DataSource());
    }

    void folderLinkOpensTheProgramFolder()
    {
        QTemporaryDir temp;
        // The folder name contains #, &, < and >, which must be HTML-escaped in the label text and
        // survive inside the link.
        const QString folder = temp.path() + QStringLiteral("/程序 #1 & <a>");
        qputenv("ZQ_HOME", folder.toUtf8());
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

        TaboutFrm frm;
        // ProgramFolder follows ZQ_HOME and returns it as an absolute path.
        QCOMPARE(TaboutFrm::ProgramFolder(), QDir(folder).absolutePath());
        QVERIFY(frm.FolderLabel()->text().contains(QStringLiteral("#1 &amp; &lt;a&gt;")));
        const QRegularExpressionMatch href =
            QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(frm.FolderLabel()->text());
        QVERIFY(href.hasMatch());
        // Emitting linkActivated with the href taken from the label runs the form's handler as a
        // click would. The recorded URL must turn back into the same local folder.
        emit frm.FolderLabel()->linkActivated(href.captured(1));

        // Both are undone before the comparisons, so a failing QCOMPARE, which returns at once,
        // does not leave them set for later tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        qunsetenv("ZQ_HOME");
        QCOMPARE(recorder.Opened.size(), 1);
        QCOMPARE(recorder.Opened.first().toLocalFile(), QDir(folder).absolutePath());
    }

    // Rights are comma-wrapped lists, so ",100001," does not count as holding 10000. Login sa is
    // editable even with no rights at all.
    void userInfoOpensTheCompanyDialog_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("editable");
        QTest::newRow("without right 10000") << QStringLiteral("buyer") << QStringLiteral(",1008,100001,") << false;
        QTest::newRow("with right 10000") << QStringLiteral("buyer") << QStringLiteral(",10000,") << true;
        QTest::newRow("system administrator") << QStringLiteral("sa") << QString() << true;
    }
    void userInfoOpensTheCompanyDialog()
    {
        QFETCH(QString, login);
        QFETCH(QString, rights);
        QFETCH(bool, editable);
        CurOperator.LoginId = login;
        CurOperator.Rights = rights;

        TaboutFrm frm;
        frm.show();
        // Starts at the opposite of the expected value, so a dialog that never reaches the
        // callback cannot pass the comparison.
        bool okEnabled = !editable;
        auto company = AnswerModal<TCompanyInfoFrm>(
            [&](TCompanyInfoFrm *info) { okEnabled = info->OkButton()->isEnabled(); });
        frm.UserInfoButton()->click();
        QVERIFY(company.Seen());
        QCOMPARE(okEnabled, editable);
        // The about form stays open after the company dialog closes.
        QVERIFY(frm.isVisible());
    }
};

XIANGBO_TEST(TestAbout);
#include "tst_about.moc"
