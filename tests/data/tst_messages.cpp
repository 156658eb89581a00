/*
 * Checks the exact text each message helper sends to the recording sink, with the control
 * characters each adds around it, and how CheckActive reports a closed dataset once and stays
 * silent on an open one. init installs a new sink before each slot.
 */
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QtTest>

class TestMessages : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;

private slots:
    void init() { sink = TRecordingSink::Install(); }

    void helpersFrameTheirTexts()
    {
        ShowMsg(QStringLiteral("保存成功."));
        QCOMPARE(sink->Last(), QStringLiteral("\r\n保存成功.\t"));

        // Queued answers are taken in order by the asking helpers; with none left, AskYesNo
        // answers no.
        sink->Answers = {true, false};
        QVERIFY(ConfirmDelete(QStringLiteral("PL13010001")));
        QCOMPARE(sink->Last(), QStringLiteral("\r您确定要删除 PL13010001 吗?\t\t"));
        QVERIFY(!ConfirmDelete());
        QCOMPARE(sink->Last(), QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"));

        sink->Answers = {true};
        QVERIFY(AskYesNo(QStringLiteral("继续吗?")));
        QCOMPARE(sink->Last(), QStringLiteral("\r继续吗?"));
        QVERIFY(!AskYesNo(QStringLiteral("再来?"))); // no answer queued: no
    }

    void checkActiveComplainsAboutClosedSets()
    {
        TMemDataSet ds;
        ds.AddField(QStringLiteral("Id"), TFieldType::Integer);
        QVERIFY(!CheckActive(&ds));
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n系统提示：请先打开数据集再操作.")});
        ds.CreateDataSet();
        QVERIFY(CheckActive(&ds));
        QCOMPARE(sink->Messages.size(), 1);
    }
};

XIANGBO_TEST(TestMessages);
#include "tst_messages.moc"
