#include "app/ui/ProgramIcon.h"
#include "app/ui/QtTranslations.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QtTest>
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
