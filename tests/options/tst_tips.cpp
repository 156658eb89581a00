/*
 * Tests the daily-tip window TTipsFrm: its eight tips and fixed texts, and how the random source
 * passed to the constructor picks every tip shown. It also covers the start-up check box stored
 * under SettingKey::DailyTipPrompt, and ShowTipsWindow, which keeps one window open and frees it
 * on close. init gives each test a new database, so the check box starts with nothing stored.
 */
#include "app/ui/Application.h"
#include "app/ui/ShellScreens.h"
#include "app/ui/TipsFrm.h"
#include "data/KeyValue.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <memory>

class TestTips : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    // The row's index is both the number the source returns and the position of the expected tip
    // in Tips().
    void tipsInOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tip");
        QTest::newRow("0") << 0 << QStringLiteral("在所有录入和编辑界面中,敲回车可将焦点移到下一个框内");
        QTest::newRow("1") << 1 << QStringLiteral("编制单据时,在表格中可以按回车跳入下一个编辑框内,提高录入效率");
        QTest::newRow("2") << 2 << QStringLiteral("个人桌面上的功能图标可以自由拖动并具有记忆功能");
        QTest::newRow("3") << 3 << QStringLiteral("在所有窗体上按F1键可打开相应的帮助");
        QTest::newRow("4") << 4 << QStringLiteral("在所有模式窗体中,按ESC键相当于按“取消”按纽退出该窗体");
        QTest::newRow("5") << 5
                           << QStringLiteral("一般的表格都可以隐藏或显示某列,调整各列宽度及前后位置,并可以保存下来");
        QTest::newRow("6") << 6 << QStringLiteral("所有业务都可以自定义打印，请点开“打印设计”来操作");
        QTest::newRow("7") << 7 << QStringLiteral("所有表格内的数据都可以导出到Excel、网页等格式文件");
    }
    // The source's number picks the tip; both buttons draw a new one.
    void tipsInOrder()
    {
        QFETCH(int, index);
        QFETCH(QString, tip);
        QList<int> bounds;
        int next = index;
        // The source records each bound it is asked for and returns whatever next holds, so the
        // test decides which tip each draw shows.
        TTipsFrm frm(nullptr, [&](int bound) {
            bounds << bound;
            return next;
        });
        QCOMPARE(frm.Tips().size(), 8);
        // The text shown is two newlines followed by the tip; the constructor draws once.
        QCOMPARE(frm.TipText()->toPlainText(), QStringLiteral("\n\n") + tip); // shown at opening
        QVERIFY(frm.TipText()->isReadOnly());

        // (index + 1) % 8 wraps row 7 round to tip 0.
        next = (index + 1) % 8;
        frm.NextButton()->click();
        QCOMPARE(frm.TipText()->toPlainText(), QStringLiteral("\n\n") + frm.Tips()[next]);
        next = index;
        // Prior also draws from the source rather than stepping back, so setting next back to
        // index brings the first tip back.
        frm.PriorButton()->click();
        QCOMPARE(frm.TipText()->toPlainText(), QStringLiteral("\n\n") + tip);
        // Three draws in all, one at opening and one for each button, each with bound 8, the
        // number of tips.
        QCOMPARE(bounds, QList<int>({8, 8, 8}));
    }

    void windowTexts()
    {
        TTipsFrm frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("每日一贴"));
        QStringList labels;
        for (const QLabel *label : frm.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("您知道吗？")));
        QStringList buttons;
        for (const QPushButton *button : frm.findChildren<QPushButton *>())
            buttons << button->text();
        for (const QString &text :
             {QStringLiteral("前一贴"), QStringLiteral("后一贴"), QStringLiteral("帮助"), QStringLiteral("关闭")})
            QVERIFY2(buttons.contains(text), qPrintable(text));
        QCOMPARE(frm.ShowAtStartBox()->text(), QStringLiteral("启动时显示每日一贴"));
    }

    void everyTipShowsEventually_data()
    {
        QTest::addColumn<bool>("seeded");
        QTest::newRow("program's own source") << false;
        QTest::newRow("seeded source") << true;
    }
    // An empty source leaves the window to its own generator, while the seeded one makes every
    // draw repeatable. Either way, pressing Next until all eight texts have appeared must see
    // every tip within the loop's limit.
    void everyTipShowsEventually()
    {
        QFETCH(bool, seeded);
        QRandomGenerator generator(20130116);
        TTipsFrm::TRandomSource source;
        if (seeded)
            source = [&](int bound) { return int(generator.bounded(bound)); };
        TTipsFrm frm(nullptr, source);
        // The tip drawn at opening counts as seen.
        QSet<QString> seen{frm.TipText()->toPlainText()};
        // (7/8)^2000 makes a miss practically impossible.
        for (int i = 0; i < 2000 && seen.size() < 8; ++i) {
            frm.NextButton()->click();
            seen.insert(frm.TipText()->toPlainText());
        }
        QSet<QString> all;
        // The expected texts carry the same two-newline prefix as the editor.
        for (const QString &tip : TTipsFrm::Tips())
            all.insert(QStringLiteral("\n\n") + tip);
        QCOMPARE(seen, all);
    }

    void checkBoxShowsAndStoresKey1()
    {
        {
            TTipsFrm frm;
            // The box starts unticked because nothing is stored under the key. Each click is read
            // back after its block has destroyed the window.
            QVERIFY(!frm.ShowAtStartBox()->isChecked()); // never written: off
            frm.ShowAtStartBox()->click();
        }
        QVERIFY(TKeyValue2().GetBool(SettingKey::DailyTipPrompt));
        {
            TTipsFrm frm;
            QVERIFY(frm.ShowAtStartBox()->isChecked());
            frm.ShowAtStartBox()->click();
        }
        // The second click, in a new window that opened ticked, clears the stored flag again.
        QVERIFY(!TKeyValue2().DailyTipPrompt());
    }

    void menuOpensTheWindowAndCloseFreesIt()
    {
        // A second call must bring the open window forward instead of making another; scanning the
        // top-level widgets finds exactly one.
        ShowTipsWindow(nullptr);
        ShowTipsWindow(nullptr); // the open window comes to the front, no second one
        QList<TTipsFrm *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tips = qobject_cast<TTipsFrm *>(w))
                windows << tips;
        QCOMPARE(windows.size(), 1);
        QPointer<TTipsFrm> frm = windows.first();
        QVERIFY(frm->isVisible());
        QVERIFY(!frm->TipText()->toPlainText().trimmed().isEmpty());
        frm->CloseButton()->click();
        // Close leaves a deferred delete pending; flushing DeferredDelete events destroys the
        // window, so the QPointer turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frm);
    }
};

XIANGBO_TEST(TestTips);
#include "tst_tips.moc"
