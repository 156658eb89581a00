/*
 * Checks TDocTempFile::Write, which turns any document name into a tmp_-prefixed file inside the
 * one folder returned by Folder and writes the given bytes there. Names carrying folders, drive
 * letters, mixed separators or characters barred in Windows file names are reduced to a plain last
 * part. Names with nothing usable left fall back to a fixed default. The tests also check that the
 * folder and its files give no rights to group or others, and that writing the same file name
 * again replaces the earlier copy.
 */
#include "master/DocTempFile.h"

#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class TestDocTempFile : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an input name with the exact file name expected. Only the part after the last
    // slash, backslash or drive colon is kept, and the characters | ? < > * " and tab are dropped.
    // An empty or dots-only remainder becomes the default name.
    void hostileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("docName");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folders") << QStringLiteral("../../x") << QStringLiteral("tmp_x");
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << QStringLiteral("tmp_passwd");
        QTest::newRow("drive and backslashes") << QStringLiteral("C:\\x\\y.txt") << QStringLiteral("tmp_y.txt");
        QTest::newRow("mixed separators") << QStringLiteral("a/b\\c.doc") << QStringLiteral("tmp_c.doc");
        QTest::newRow("empty") << QString() << QStringLiteral("tmp_文档");
        QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral("tmp_文档");
        QTest::newRow("trailing separator") << QStringLiteral("../") << QStringLiteral("tmp_文档");
        QTest::newRow("drive without separator") << QStringLiteral("D:evil.txt") << QStringLiteral("tmp_evil.txt");
        QTest::newRow("illegal characters") << QStringLiteral("a|b?<c>*\"d\t.txt") << QStringLiteral("tmp_abcd.txt");
        QTest::newRow("plain Chinese name") << QStringLiteral("合同 2013.pdf") << QStringLiteral("tmp_合同 2013.pdf");
    }
    void hostileNamesStayInTheFolder()
    {
        QFETCH(QString, docName);
        QFETCH(QString, fileName);
        // The content carries the name so each row's file is told apart. Comparing canonical paths
        // catches a file that ended up outside the folder through a relative part.
        const QByteArray content("content of " + docName.toUtf8());
        const QString path = TDocTempFile::Write(docName, content);
        QVERIFY(!path.isEmpty());
        const QFileInfo info(path);
        QCOMPARE(info.fileName(), fileName);
        QCOMPARE(QDir(info.absolutePath()).canonicalPath(), TDocTempFile::Folder());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    void folderIsPrivateAndUnderTheTemporaryLocation()
    {
        const QString folder = TDocTempFile::Folder();
        QVERIFY(!folder.isEmpty());
        // The temp path is made canonical so a symlinked temporary location still compares equal.
        // The trailing slash requires the folder to lie inside it, not merely share its prefix.
        QVERIFY(folder.startsWith(QDir(QDir::tempPath()).canonicalPath() + QLatin1Char('/')));
        // These are the group and other permission bits; the test expects none of them set on
        // either the folder or a written file.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
        const QString path = TDocTempFile::Write(QStringLiteral("a.txt"), "x");
        QCOMPARE(QFileInfo(path).permissions() & others, QFile::Permissions());
    }

    // Both names reduce to same.bin. The second, 5-byte write must therefore replace the 1000-byte
    // file wholly rather than overwrite only its start.
    void writingAgainReplacesTheCopy()
    {
        TDocTempFile::Write(QStringLiteral("same.bin"), QByteArray(1000, 'a'));
        const QString path = TDocTempFile::Write(QStringLiteral("other/same.bin"), "short");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("short"));
    }
};

XIANGBO_TEST(TestDocTempFile);
#include "tst_doctempfile.moc"
