/*
 * Tests the database configuration dialog, TDBConfigFrm, against a TConfiger kept as cfg.ini in a
 * new temporary folder for each test. Each test builds a TConfiger on that folder and opens the
 * dialog on it. It then sets widgets through the dialog's accessors and presses OK, Cancel or Esc.
 * To see what was really saved, it reads the raw bytes of cfg.ini or opens a second TConfiger on
 * the same folder. A recording sink catches reported messages, so a test can require that there
 * are none or exactly one. The provider combo box index and the stacked page index use the same
 * kProvider constants.
 */
#include "app/ui/Application.h"
#include "app/ui/DBConfigFrm.h"
#include "app/ui/ShellScreens.h"
#include "data/Database.h"
#include "session/Configer.h"
#include "session/ServerAlias.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace
{

// If the file cannot be opened this returns an empty array, so a cfg.ini that does not exist
// compares as empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A configuration with a value in every field.
void fillConfig(TConfiger &config)
{
    // Every field differs from what a first start shows (provider Rur and not server, DefaultCon
    // false, port 5433 and not 5432). A dialog that fell back to defaults would therefore fail
    // fieldsShowTheStoredValues. The semicolon in the password and the non-ASCII path and user
    // must come back unchanged after saving and reading.
    config.ProviderIdx = kProviderRur;
    config.DefaultCon = false;
    config.MssqlServer = QStringLiteral("db.example");
    config.MssqlPort = 5433;
    config.MssqlDb = QStringLiteral("purchase");
    config.MssqlUser = QStringLiteral("clerk");
    config.MssqlPw = QStringLiteral("pw;1");
    config.JetFile = QStringLiteral("/data/采购.db");
    config.JetUser = QStringLiteral("jet");
    config.JetPw = QStringLiteral("jetpw");
    config.RurUrl = QStringLiteral("http://rur.example/q");
    config.RurUser = QStringLiteral("王");
    // A failing QVERIFY in this void helper only returns from the helper. The calling test records
    // the failure but keeps running.
    QVERIFY(config.Save());
}

} // namespace

class TestDBConfigDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // Set again in init for every test. Messages holds each message reported since then.
    TRecordingSink *sink = nullptr;

    // The cfg.ini of the current test's folder. Its raw bytes show whether anything was written at
    // all.
    QString cfgFile() const { return QDir(folder->path()).filePath(QStringLiteral("cfg.ini")); }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        // A new folder for each test, so each test starts with no cfg.ini. cleanup deletes it.
        folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { folder.reset(); }

    // With no cfg.ini the dialog opens on the server provider and page with port 5432. The three
    // captions must appear in this order, because provider indexes are positions in the box.
    void firstStartShowsTheServerPage()
    {
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        QCOMPARE(dlg.ProviderBox()->currentIndex(), kProviderServer);
        QCOMPARE(dlg.Pages()->currentIndex(), kProviderServer);
        QCOMPARE(dlg.PortEdit()->text(), QStringLiteral("5432"));
        QStringList captions;
        for (int i = 0; i < dlg.ProviderBox()->count(); ++i)
            captions << dlg.ProviderBox()->itemText(i);
        QCOMPARE(captions, (QStringList{"PostgreSQL 数据库服务器 (网络版)", "本机数据文件 SQLite (单机版)",
                                        "由 RUR 服务指定的 PostgreSQL 服务器"}));
    }

    // One TConfiger writes and a second one reads, so the dialog gets its values from the file and
    // not from the object that wrote them.
    void fieldsShowTheStoredValues()
    {
        TConfiger stored(folder->path());
        fillConfig(stored);
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        QCOMPARE(dlg.ProviderBox()->currentIndex(), kProviderRur);
        QCOMPARE(dlg.Pages()->currentIndex(), kProviderRur);
        QCOMPARE(dlg.ServerEdit()->text(), QStringLiteral("db.example"));
        QCOMPARE(dlg.PortEdit()->text(), QStringLiteral("5433"));
        QCOMPARE(dlg.DatabaseEdit()->text(), QStringLiteral("purchase"));
        QCOMPARE(dlg.UserEdit()->text(), QStringLiteral("clerk"));
        QCOMPARE(dlg.PasswordEdit()->text(), QStringLiteral("pw;1"));
        QVERIFY(dlg.PasswordEdit()->echoMode() == QLineEdit::Password);
        QVERIFY(!dlg.SmartConnectBox()->isChecked());
        QVERIFY(!dlg.DefaultConBox()->isChecked());
        QCOMPARE(dlg.JetFileEdit()->text(), QStringLiteral("/data/采购.db"));
        QCOMPARE(dlg.JetUserEdit()->text(), QStringLiteral("jet"));
        QCOMPARE(dlg.JetPasswordEdit()->text(), QStringLiteral("jetpw"));
        QVERIFY(dlg.JetPasswordEdit()->echoMode() == QLineEdit::Password);
        QCOMPARE(dlg.RurUrlEdit()->text(), QStringLiteral("http://rur.example/q"));
        QCOMPARE(dlg.RurUserEdit()->text(), QStringLiteral("王"));
    }

    // Each provider selected in the box switches the stacked widget to the page with the same
    // index. Each provider's fields must sit on that provider's page.
    void providerChoosesThePage()
    {
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        for (const int index : {kProviderRur, kProviderEmbedded, kProviderServer}) {
            dlg.ProviderBox()->setCurrentIndex(index);
            QCOMPARE(dlg.Pages()->currentIndex(), index);
        }
        QVERIFY(dlg.Pages()->widget(kProviderServer)->isAncestorOf(dlg.ServerEdit()));
        QVERIFY(dlg.Pages()->widget(kProviderEmbedded)->isAncestorOf(dlg.JetFileEdit()));
        QVERIFY(dlg.Pages()->widget(kProviderRur)->isAncestorOf(dlg.RurUrlEdit()));
    }

    void defaultConnectionGreysTheFileFields()
    {
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        // A config made from an empty folder has DefaultCon ticked.
        QVERIFY(dlg.DefaultConBox()->isChecked()); // the default of cfg.ini
        const QColor window = dlg.palette().color(QPalette::Window);
        // The sequence true, false, true checks both directions of the toggle. Disabled file
        // fields take the window colour as their base, and enabled ones are white.
        for (const bool useDefault : {true, false, true}) {
            dlg.DefaultConBox()->setChecked(useDefault);
            for (QLineEdit *edit : {dlg.JetFileEdit(), dlg.JetUserEdit(), dlg.JetPasswordEdit()}) {
                QCOMPARE(edit->isEnabled(), !useDefault);
                QCOMPARE(edit->palette().color(QPalette::Base), useDefault ? window : QColor(Qt::white));
            }
            QCOMPARE(dlg.JetFileButton()->isEnabled(), !useDefault);
        }
    }

    void cancelSavesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelSavesNothing()
    {
        // The dialog is dismissed by the Cancel button or by the Escape key.
        QFETCH(bool, escape);
        TConfiger stored(folder->path());
        fillConfig(stored);
        const QByteArray before = fileBytes(cfgFile());
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        dlg.show();
        // Waits until the window is shown, so that the Escape key event reaches a visible dialog.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Both edits must stay out of the file bytes and out of the in-memory config object after
        // a reject.
        dlg.ServerEdit()->setText(QStringLiteral("changed"));
        dlg.ProviderBox()->setCurrentIndex(kProviderServer);
        if (escape)
            QTest::keyClick(dlg.ServerEdit(), Qt::Key_Escape);
        else
            dlg.CancelButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(fileBytes(cfgFile()), before);
        QCOMPARE(config.MssqlServer, QStringLiteral("db.example"));
        QCOMPARE(config.ProviderIdx, kProviderRur);
    }

    void okSavesEveryField_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("useDefault");
        QTest::newRow("server") << kProviderServer << true;
        QTest::newRow("own file") << kProviderEmbedded << false;
        QTest::newRow("default file") << kProviderEmbedded << true;
        QTest::newRow("rur") << kProviderRur << false;
    }
    // Each row fills every field, whichever provider is chosen. All of them must be saved, not
    // only those on the visible page, and no message may be reported.
    void okSavesEveryField()
    {
        QFETCH(int, provider);
        QFETCH(bool, useDefault);
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        dlg.show();
        dlg.ProviderBox()->setCurrentIndex(provider);
        dlg.ServerEdit()->setText(QStringLiteral("srv"));
        dlg.PortEdit()->setText(QStringLiteral("6543"));
        dlg.DatabaseEdit()->setText(QStringLiteral("buy"));
        dlg.UserEdit()->setText(QStringLiteral("u1"));
        dlg.PasswordEdit()->setText(QStringLiteral("p1"));
        dlg.DefaultConBox()->setChecked(useDefault);
        dlg.JetFileEdit()->setText(QStringLiteral("/tmp/own.db"));
        dlg.JetUserEdit()->setText(QStringLiteral("ju"));
        dlg.JetPasswordEdit()->setText(QStringLiteral("jp"));
        dlg.RurUrlEdit()->setText(QStringLiteral("https://rur.example"));
        dlg.RurUserEdit()->setText(QStringLiteral("ru"));
        dlg.OkButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(sink->Messages.isEmpty());

        TConfiger saved(folder->path());
        QCOMPARE(saved.ProviderIdx, provider);
        QCOMPARE(saved.DefaultCon, useDefault);
        QCOMPARE(saved.MssqlServer, QStringLiteral("srv"));
        QCOMPARE(saved.MssqlPort, 6543);
        QCOMPARE(saved.MssqlDb, QStringLiteral("buy"));
        QCOMPARE(saved.MssqlUser, QStringLiteral("u1"));
        QCOMPARE(saved.MssqlPw, QStringLiteral("p1"));
        QCOMPARE(saved.JetFile, QStringLiteral("/tmp/own.db"));
        QCOMPARE(saved.JetUser, QStringLiteral("ju"));
        QCOMPARE(saved.JetPw, QStringLiteral("jp"));
        QCOMPARE(saved.RurUrl, QStringLiteral("https://rur.example"));
        QCOMPARE(saved.RurUser, QStringLiteral("ru"));
        // What the connect loop will try next.
        if (provider == kProviderEmbedded)
            QVERIFY(
                saved.GetConnStr().contains(useDefault ? saved.DefaultDatabaseFile() : QStringLiteral("/tmp/own.db")));
        if (provider == kProviderServer)
            QVERIFY(saved.GetConnStr().contains(QStringLiteral("Initial Catalog=buy")));
    }

    // The six TLS modes appear in this fixed order and a new connection starts at "prefer". The
    // one-line hint must be visible and begin with "verify-full: ". The CA path contains a space:
    // it must survive saving, building the connection string and parsing it again with no Fault. A
    // second dialog opened on the saved config shows the same values.
    void tlsModeAndCaFileAreSaved()
    {
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        dlg.show();
        QStringList modes;
        for (int i = 0; i < dlg.SslModeBox()->count(); ++i)
            modes << dlg.SslModeBox()->itemText(i);
        QCOMPARE(modes, (QStringList{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}));
        // A new server connection is encrypted whenever the server can.
        QCOMPARE(dlg.SslModeBox()->currentText(), QStringLiteral("prefer"));
        auto *hint = dlg.findChild<QLabel *>(QStringLiteral("SslModeHint"));
        QVERIFY(hint && hint->isVisible());
        QVERIFY(hint->text().startsWith(QStringLiteral("verify-full: ")));
        QVERIFY(!hint->text().contains(QLatin1Char('\n')));
        dlg.ServerEdit()->setText(QStringLiteral("db-host"));
        dlg.DatabaseEdit()->setText(QStringLiteral("zivur3"));
        dlg.SslModeBox()->setCurrentText(QStringLiteral("verify-full"));
        dlg.SslRootCertEdit()->setText(QStringLiteral("/etc/xiangbo/ca 1.crt"));
        dlg.OkButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        TConfiger saved(folder->path());
        QCOMPARE(saved.SslMode, QStringLiteral("verify-full"));
        QCOMPARE(saved.SslRootCert, QStringLiteral("/etc/xiangbo/ca 1.crt"));
        const TConnectionSettings s = TDatabase::ParseConnectionString(saved.GetConnStr());
        QCOMPARE(s.SslMode, QStringLiteral("verify-full"));
        QCOMPARE(s.SslRootCert, QStringLiteral("/etc/xiangbo/ca 1.crt"));
        QVERIFY(s.Fault.isEmpty());
        TDBConfigFrm again(saved);
        QCOMPARE(again.SslModeBox()->currentText(), QStringLiteral("verify-full"));
        QCOMPARE(again.SslRootCertEdit()->text(), QStringLiteral("/etc/xiangbo/ca 1.crt"));
    }

    // No keyring answers in the tests: the dialog says the password goes to cfg.ini.
    void thePasswordsPlaceIsSaid()
    {
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        dlg.show();
        // The label stays hidden until a password is typed. After OK, the saved config reports
        // ConfigFile as the password's place.
        QVERIFY(!dlg.PasswordPlaceLabel()->isVisible());
        dlg.PasswordEdit()->setText(QStringLiteral("p1"));
        QVERIFY(dlg.PasswordPlaceLabel()->isVisible());
        QCOMPARE(dlg.PasswordPlaceLabel()->text(),
                 QStringLiteral("本机没有可用的密钥环: 密码加扰后保存在 cfg.ini 中(只有本人可读)."));
        dlg.OkButton()->click();
        QCOMPARE(TConfiger(folder->path()).PasswordPlace(), TPasswordPlace::ConfigFile);
    }

    void smartConnectRemovesTheAlias_data()
    {
        QTest::addColumn<bool>("smart");
        QTest::addColumn<QString>("alias");
        QTest::newRow("ticked") << true << QString();
        QTest::newRow("unticked") << false << QStringLiteral("DBMSSOCN,srv,6543");
    }
    // An alias for srv with port 1 is written first. With smart connect ticked, OK removes that
    // alias and reading it back gives an empty string. Unticked, the alias is rewritten with the
    // dialog's port 6543.
    void smartConnectRemovesTheAlias()
    {
        QFETCH(bool, smart);
        QFETCH(QString, alias);
        QVERIFY(WriteServerAlias(folder->path(), QStringLiteral("srv"), QStringLiteral("DBMSSOCN,srv,1")));
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        dlg.show();
        QVERIFY(!dlg.SmartConnectBox()->isChecked());
        dlg.ProviderBox()->setCurrentIndex(kProviderServer);
        dlg.ServerEdit()->setText(QStringLiteral("srv"));
        dlg.PortEdit()->setText(QStringLiteral("6543"));
        dlg.SmartConnectBox()->setChecked(smart);
        dlg.OkButton()->click();
        QCOMPARE(ReadServerAlias(folder->path(), QStringLiteral("srv")), alias);
    }

    // "14x3" is not a port. The dialog still closes as accepted, but no cfg.ini is written and the
    // config object keeps its empty server. Exactly one message is reported, and it quotes the bad
    // text.
    void nonNumericPortSavesNothingButClosesAsOk()
    {
        TConfiger config(folder->path());
        TDBConfigFrm dlg(config);
        dlg.show();
        dlg.ServerEdit()->setText(QStringLiteral("srv"));
        dlg.PortEdit()->setText(QStringLiteral("14x3"));
        dlg.OkButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!QFile::exists(cfgFile()));
        QCOMPARE(config.MssqlServer, QString());
        QCOMPARE(sink->Messages.size(), 1); // the conversion error
        QVERIFY(sink->Last().contains(QStringLiteral("14x3")));
    }

    void entryPointAnswersOkAndCancel()
    {
        TConfiger config(folder->path());
        // The callback answers the next modal TDBConfigFrm. ShowDBConfigDialog returns false on
        // Cancel and writes nothing, and returns true on OK after saving the chosen provider.
        auto cancelled = AnswerModal<TDBConfigFrm>([](TDBConfigFrm *dlg) { dlg->CancelButton()->click(); });
        QVERIFY(!ShowDBConfigDialog(config));
        QVERIFY(!QFile::exists(cfgFile()));
        auto accepted = AnswerModal<TDBConfigFrm>([](TDBConfigFrm *dlg) {
            dlg->ProviderBox()->setCurrentIndex(kProviderEmbedded);
            dlg->OkButton()->click();
        });
        QVERIFY(ShowDBConfigDialog(config));
        QCOMPARE(TConfiger(folder->path()).ProviderIdx, kProviderEmbedded);
    }
};

XIANGBO_TEST(TestDBConfigDialog);
#include "tst_dbconfigdialog.moc"
