#include "app/ui/ProgramIcon.h"
#include "app/ui/QtTranslations.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QtTest>
#include <clocale>
#include <memory>

// Qt's own texts in Chinese, and the program's icon for the desktop menu.
class TestQtTexts : public QObject {
    Q_OBJECT

private slots:
    // The application object of the program loads Qt's catalogue itself.
    void standardButtonsAreChinese()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    }

    void editContextMenuIsChinese()
    {
        QLineEdit edit(QStringLiteral("abc"));
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        QVERIFY2(texts.filter(QStringLiteral("复制")).size() == 1, qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.filter(QStringLiteral("粘贴")).size() == 1, qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.filter(QStringLiteral("Copy")).isEmpty(), qPrintable(texts.join(QLatin1Char('|'))));
    }

    // Loading it twice does no harm: the catalogue is found again.
    void catalogueLoadsFromQtsFolder() { QVERIFY(InstallQtTranslations(*QCoreApplication::instance())); }

    // The file dialog's own words: captions from Qt's catalogue, the kind
    // of a folder from the program's texts where the catalogue has none.
    void fileDialogSpeaksChinese()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子目录")));
        QFileDialog dialog(nullptr, QString(), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto *view = dialog.findChild<QTreeView *>();
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
        QAbstractItemModel *model = view->model();
        QStringList captions;
        for (int c = 0; c < model->columnCount(); ++c)
            captions << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{QStringLiteral("名称"), QStringLiteral("体积"), QStringLiteral("类型"),
                                        QStringLiteral("修改日期")}));
        QCOMPARE(model->index(0, 2, view->rootIndex()).data().toString(), QStringLiteral("文件夹"));
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("文件夹"));
        // Texts of the catalogue are still answered by it.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "New Folder"), QStringLiteral("新建文件夹"));
    }

    // Dates in the Chinese form: LC_TIME while the application starts, a
    // user's LC_ALL kept as LANG for everything else; afterwards the
    // environment as it was.
    void datesTakeTheChineseForm()
    {
        const QByteArray lang = qgetenv("LANG"), time = qgetenv("LC_TIME");
        const bool hadAll = qEnvironmentVariableIsSet("LC_ALL");
        const QByteArray all = qgetenv("LC_ALL");
        qputenv("LC_ALL", "de_DE.UTF-8");
        UseChineseDates();
        QCOMPARE(qgetenv("LC_TIME"), QByteArray("zh_CN.UTF-8"));
        QVERIFY(!qEnvironmentVariableIsSet("LC_ALL"));
        QCOMPARE(qgetenv("LANG"), QByteArray("de_DE.UTF-8"));
        RestoreLocaleAfterStart();
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("de_DE.UTF-8"));
        QCOMPARE(qgetenv("LANG"), lang);
        QCOMPARE(qgetenv("LC_TIME"), time);
        hadAll ? qputenv("LC_ALL", all) : qunsetenv("LC_ALL");
        std::setlocale(LC_ALL, "");
    }

    void iconPicture()
    {
        const QImage image = TProgramIcon::Image(64);
        QCOMPARE(image.size(), QSize(64, 64));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);                   // transparent corner
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));    // inside a tile
        const QColor ground = image.pixelColor(32, 5);            // between the tiles' rows
        QVERIFY2(ground.blue() > 150 && ground.red() < 120, qPrintable(ground.name()));
    }

    // The SVG is written by hand: it must be well-formed and hold the ground
    // and the four tiles.
    void iconSvgIsWellFormed()
    {
        QXmlStreamReader xml(TProgramIcon::Svg());
        int rects = 0;
        QString root;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                if (root.isEmpty())
                    root = xml.name().toString();
                if (xml.name() == QLatin1String("rect"))
                    ++rects;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(root, QStringLiteral("svg"));
        QCOMPARE(rects, 5);
    }
};

XIANGBO_TEST(TestQtTexts);
#include "tst_qttexts.moc"
