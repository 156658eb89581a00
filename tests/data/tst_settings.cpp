/*
 * Tests the settings layer against a new test database for each slot. It covers typed and untyped
 * key-value rows, the in-memory settings object, label captions, pick lists and code numbering.
 * init installs a recording sink and builds a TTestDatabase, and cleanup destroys it, so every
 * slot starts from the database's initial rows. Results are read back through the same classes and
 * also checked with direct SQL row counts on the shared record set. Two tests open a second
 * connection and point the global Database at it, to show that two workstations neither duplicate
 * keys nor lose each other's writes.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/KeyValue.h"
#include "data/Labels.h"
#include "data/NewCode.h"
#include "data/PickList.h"
#include "data/RecordSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>
#include <stdexcept>

class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Runs a scalar query on the shared record set and converts the first value of the result to
    // an int. Callers pass count(*) queries to prove that a key has exactly one row. Reopening the
    // shared record set replaces whatever it held before.
    int count(const QString &sql, const TDBParameters &params = {})
    {
        SharedRecordSet->OpenSql(sql, params);
        return VariantToInt(SharedRecordSet->FirstValue());
    }

    // A second workstation: its own connection to the same database. Work
    // runs on it while the global Database points at it.
    struct TWorkstation {
        // A separate connection owned by the workstation. It is used only while Run has made it
        // the global Database.
        TDatabase Connection;
        explicit TWorkstation(const QString &connStr)
        {
            QString error;
            // Throws rather than leaving a workstation without a connection, so the test fails as
            // soon as the second connection cannot be made.
            if (!Connection.TryConnect(connStr, error))
                throw std::runtime_error(error.toStdString());
        }
        // Swaps the global Database for this connection during fn. The Restore destructor puts the
        // previous pointer back even if fn throws. auto passes fn's result through, void included,
        // so Run's result can be compared directly.
        template <class Fn>
        auto Run(Fn fn)
        {
            TDatabase *own = Database;
            Database = &Connection;
            struct Restore {
                TDatabase *Own;
                ~Restore() { Database = Own; }
            } restore{own};
            return fn();
        }
    };

private slots:
    void init()
    {
        // Installed before the database is built, so messages raised while it is created are
        // already recorded.
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    // Resetting the pointer destroys the test database, so the next slot gets a new one.
    void cleanup() { db.reset(); }

    // Key 500 starts absent, so the first GetData fails. SetData first inserts the row, then
    // updates it, and the row count of 1 confirms the update. SetStr then rewrites the row with
    // the string alone, so the other typed fields read back as 0 and false. GetStr of a key never
    // written gives an empty string.
    void keyDataRoundTrip()
    {
        KeyData data;
        QVERIFY(!TKeyValueSet::GetData(500, data));
        data.Vstr = QStringLiteral("文本");
        data.Vint = 42;
        data.Vfloat = 2.25;
        data.Vbool = true;
        QVERIFY(TKeyValueSet::SetData(500, data)); // inserted
        data.Vint = 43;
        QVERIFY(TKeyValueSet::SetData(500, data)); // updated
        KeyData read;
        QVERIFY(TKeyValueSet::GetData(500, read));
        QCOMPARE(read.Vstr, data.Vstr);
        QCOMPARE(read.Vint, 43);
        QCOMPARE(read.Vfloat, 2.25);
        QCOMPARE(read.Vbool, true);
        QCOMPARE(count(QStringLiteral("select count(*) from keyvalue where KeyId=500")), 1);
        QVERIFY(TKeyValueSet::SetStr(500, QStringLiteral("x")));
        QVERIFY(TKeyValueSet::GetData(500, read));
        QCOMPARE(read.Vint, 0);
        QCOMPARE(read.Vbool, false);
        QCOMPARE(TKeyValueSet::GetStr(501), QString());
    }

    // Each row gives the value stored in key 600 before it is read with a default of -1. The cases
    // are no value, a number, zero (which must not read as absent) and text, which reads as the
    // default.
    void untypedValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QVariant() << -1;
        QTest::newRow("number") << QVariant(3) << 3;
        QTest::newRow("zero") << QVariant(0) << 0;
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << -1;
    }
    void untypedValue()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        // An invalid QVariant leaves the key unwritten, which exercises the absent case.
        if (stored.isValid())
            TKeyValue::SetValue(600, stored);
        QCOMPARE(TKeyValue::GetValueDef(600, -1), expected);
        TKeyValue::SetValue(600, 8); // an existing key is updated, not duplicated
        QCOMPARE(TKeyValue::GetValueDef(600, -1), 8);
        QCOMPARE(count(QStringLiteral("select count(*) from keyvalue where KeyId=600")), 1);
    }

    // Reading key 700 through TKeyValue2 creates its row, returning false and leaving exactly one
    // row. Writes reach the table, so a second instance sees 700, 701 and the feedback prompt. The
    // daily tip prompt, never set, reads false.
    void inMemorySettingsCreateKeysOnFirstUse()
    {
        TKeyValue2 options;
        QCOMPARE(options.GetBool(700), false);
        QCOMPARE(count(QStringLiteral("select count(*) from keyvalue where KeyId=700")), 1);
        options.SetBool(700, true);
        QVERIFY(options.SetInt(701, 12));
        QCOMPARE(options.GetBool(700), true);
        QCOMPARE(options.GetInt(701), 12);
        options.SetFeedbackPrompt(true);
        TKeyValue2 fresh; // another workstation's view after a restart
        QCOMPARE(fresh.GetBool(700), true);
        QCOMPARE(fresh.GetInt(701), 12);
        QCOMPARE(fresh.FeedbackPrompt(), true);
        QCOMPARE(fresh.DailyTipPrompt(), false);
    }

    // Both workstations read their settings before either created the key
    // (the picker's "自动隐藏" on the first "增加明细" of each).
    void twoWorkstationsCreateTheSameKey()
    {
        // B connects with the same connection string. Every call B makes is wrapped in b.Run so
        // that it queries through B's connection.
        TWorkstation b(db->ConnectionString());
        TKeyValue2 optionsA;
        QCOMPARE(optionsA.FeedbackPrompt(), false); // loads the table
        // optionsB is built under B's connection, so its table is loaded through B before A
        // creates any key.
        auto optionsB = b.Run([] { return std::make_unique<TKeyValue2>(); });
        QCOMPARE(b.Run([&] { return optionsB->FeedbackPrompt(); }), false);

        // A's read creates the picker key's row only after both objects had loaded. B must still
        // read A's true here and not insert a row of its own.
        QCOMPARE(optionsA.GetBool(SettingKey::PickerAutoHide), false); // A creates the key
        optionsA.SetBool(SettingKey::PickerAutoHide, true);
        QCOMPARE(b.Run([&] { return optionsB->GetBool(SettingKey::PickerAutoHide); }), true);
        b.Run([&] { optionsB->SetBool(SettingKey::PickerAutoHide, false); });
        QCOMPARE(optionsA.GetBool(SettingKey::PickerAutoHide), false); // B's change is seen
        // One row after both workstations read and wrote the key shows that neither inserted a
        // duplicate.
        QCOMPARE(count(QStringLiteral("select count(*) from keyvalue where KeyId=:K"),
                       {DBParam(QStringLiteral("K"), SettingKey::PickerAutoHide)}),
                 1);

        // Class-level writes of a key both create.
        QVERIFY(b.Run([] { return TKeyValueSet::SetStr(702, QStringLiteral("B")); }));
        // B writes key 702 first and A writes it second. B then reads A's value, so the later
        // write updated the existing row rather than adding one.
        QVERIFY(TKeyValueSet::SetStr(702, QStringLiteral("A")));
        QCOMPARE(b.Run([] { return TKeyValueSet::GetStr(702); }), QStringLiteral("A"));
        // The same last-writer check through the untyped API: B stores 4, A stores 5, and B reads
        // 5.
        b.Run([] { TKeyValue::SetValue(703, 4); });
        TKeyValue::SetValue(703, 5);
        QCOMPARE(b.Run([] { return TKeyValue::GetValueDef(703, -1); }), 5);
    }

    // Both workstations start with the database's four pick lists. A raises the count to six, then
    // B does the same from a copy that still shows four. The options table must end with six rows,
    // not eight.
    void twoWorkstationsAddPickLists()
    {
        TWorkstation b(db->ConnectionString());
        TPickListSet listsA;
        auto listsB = b.Run([] { return std::make_unique<TPickListSet>(); });
        QCOMPARE(listsA.Count(), 4);
        QCOMPARE(b.Run([&] { return listsB->Count(); }), 4);
        listsA.SetCount(6);
        b.Run([&] { listsB->SetCount(6); }); // its copy still holds four
        QCOMPARE(b.Run([&] { return listsB->Count(); }), 6);
        QCOMPARE(count(QStringLiteral("select count(*) from options")), 6);
    }

    // Sets WareS05 to its current caption, stores a caption containing '=', and overwrites WareS05
    // again before Save. A new TLabels returns the last caption and the '=' caption whole. A name
    // that is not a label returns itself.
    void labels()
    {
        TLabels labels;
        QCOMPARE(labels.GetLabel(QStringLiteral("WareS05")), QStringLiteral("品牌"));
        labels.SetLabel(QStringLiteral("WareS05"), QStringLiteral("品牌"));
        labels.SetLabel(QStringLiteral("WareS01"), QStringLiteral("编号=代码")); // '=' in a caption
        labels.SetLabel(QStringLiteral("WareS05"), QStringLiteral("厂牌"));
        QVERIFY(labels.Save());
        // A separate instance, so the checks read what Save stored rather than the edited object.
        const TLabels reread;
        QCOMPARE(reread.GetLabel(QStringLiteral("WareS05")), QStringLiteral("厂牌"));
        QCOMPARE(reread.GetLabel(QStringLiteral("WareS01")), QStringLiteral("编号=代码"));
        QCOMPARE(reread.GetLabel(QStringLiteral("WareS0")), QStringLiteral("WareS0"));
        QCOMPARE(TLabels::WareLabelNames().size(), 20);
    }

    // A new database stores the caption of every label, so the captions
    // are there for the options dialog and for other programs reading them.
    void freshDatabaseStoresTheCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("code") << "WareS01" << "货号";
        QTest::newRow("name") << "WareS02" << "品名";
        QTest::newRow("part number") << "WareS04" << "规格";
        QTest::newRow("unit") << "WareS12" << "基本单位";
        QTest::newRow("first spare text") << "WareS08" << "属性1";
        QTest::newRow("last spare text") << "WareS11" << "属性4";
        QTest::newRow("last spare number") << "WareF05" << "数值5";
        QTest::newRow("colour") << "WareColorLabel" << "颜色";
        QTest::newRow("inquiry") << "InquiryBillName" << "询价单";
        QTest::newRow("inquiry date") << "InquiryDate" << "询价日期";
        QTest::newRow("client telephone") << "ClientTel" << "联系电话";
    }
    // Each row is checked twice: through TLabels, and in the raw Labels setting, which holds
    // name=caption lines separated by CRLF. On failure the message lists the stored lines joined
    // by '|'.
    void freshDatabaseStoresTheCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QCOMPARE(TLabels().GetLabel(name), caption);
        const QStringList stored = TKeyValueSet::GetStr(SettingKey::Labels).split(QStringLiteral("\r\n"));
        QVERIFY2(stored.contains(name + QLatin1Char('=') + caption), qPrintable(stored.join(QLatin1Char('|'))));
    }

    void everyLabelNameIsStored()
    {
        const QString stored = TKeyValueSet::GetStr(SettingKey::Labels);
        const QStringList names = TLabels::WareLabelNames() + TLabels::InquiryLabelNames() + TLabels::ClientLabelNames();
        // The stored text has exactly one CRLF-separated line per ware, inquiry and client label
        // name taken together.
        QCOMPARE(stored.split(QStringLiteral("\r\n")).size(), names.size());
        for (const QString &name : names) {
            QVERIFY2(stored.contains(name + QLatin1Char('=')), qPrintable(name));
            QVERIFY2(TLabels::InitialCaption(name) != name, qPrintable(name)); // none shows its raw name
        }
    }

    // stored is written as the Labels setting unchanged. A name without its own line falls back to
    // its initial caption, a name's own line wins, and a name that is not a label returns itself.
    // An empty string stands for no lines at all.
    void missingCaptionFallsBackToTheInitialOne_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no lines") << "" << "WareS02" << "品名";
        QTest::newRow("other line only") << "WareS01=编号" << "WareS12" << "基本单位";
        QTest::newRow("own line wins") << "WareS12=计量单位" << "WareS12" << "计量单位";
        QTest::newRow("not a label") << "WareS01=编号" << "Unknown" << "Unknown";
    }
    void missingCaptionFallsBackToTheInitialOne()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QVERIFY(TKeyValueSet::SetStr(SettingKey::Labels, stored));
        QCOMPARE(TLabels().GetLabel(name), caption);
    }

    void noLabelRowFallsBackToTheInitialCaptions()
    {
        // Removes the row with KeyId 37 outright. TLabels must then still give initial captions
        // for both a text label and a number label.
        Database->ExecSql(QStringLiteral("delete from keyvalue where KeyId=37"));
        const TLabels labels;
        QCOMPARE(labels.GetLabel(QStringLiteral("WareS02")), QStringLiteral("品名"));
        QCOMPARE(labels.GetLabel(QStringLiteral("WareF01")), QStringLiteral("数值1"));
    }

    // WithInitialCaptions merges initial captions into stored text. A user's caption stays. A
    // caption that is empty or equals the raw name in any letter case is replaced. Missing labels
    // are added beside the existing ones, and lines for names it does not know are kept.
    void initialCaptionsFillOnlyWhatTheUserLeft_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("nothing stored") << "" << "WareS02" << "品名";
        QTest::newRow("user caption kept") << "WareS02=货品名称" << "WareS02" << "货品名称";
        QTest::newRow("raw name replaced") << "WareS02=WareS02" << "WareS02" << "品名";
        QTest::newRow("raw name in other case") << "WareS02=wares02" << "WareS02" << "品名";
        QTest::newRow("empty caption replaced") << "WareS04=" << "WareS04" << "规格";
        QTest::newRow("others added beside") << "WareS02=货品名称" << "WareS12" << "基本单位";
        QTest::newRow("line of another program kept") << "SaleOnly=销售" << "SaleOnly" << "销售";
    }
    void initialCaptionsFillOnlyWhatTheUserLeft()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // The merged text is stored and read back through a new TLabels, then merged a second time
        // to compare.
        const QString filled = TLabels::WithInitialCaptions(stored);
        QVERIFY(TKeyValueSet::SetStr(SettingKey::Labels, filled));
        QCOMPARE(TLabels().GetLabel(name), caption);
        QCOMPARE(TLabels::WithInitialCaptions(filled), filled); // a second pass changes nothing
    }

    void pickLists()
    {
        // Key 2 first gets a Label of 'old'. SetList must clear that column while it stores the
        // list.
        Database->ExecSql(QStringLiteral("update options set [Label]='old' where [Key]=2"));
        QVERIFY(TPickList::SetList(2, QStringLiteral("A\r\nB")));
        QCOMPARE(TPickList::GetList(2), QStringLiteral("A\r\nB"));
        SharedRecordSet->OpenSql(QStringLiteral("select [Label] from options where [Key]=2"));
        QVERIFY(SharedRecordSet->FirstValue().toString().isEmpty());
        // Key 9 lies above the initial keys and reads back its list. Key 10, never written, gives
        // an empty string.
        QVERIFY(TPickList::SetList(9, QStringLiteral("new")));
        QCOMPARE(TPickList::GetList(9), QStringLiteral("new"));
        QCOMPARE(TPickList::GetList(10), QString());
    }

    // From an empty options table, SetCount(4) adds keys 1 to 4, and a smaller count removes
    // nothing. After key 10 is added directly there are five rows, so SetCount(6) adds a single
    // key, numbered 11 above the highest key, without filling 5 to 9.
    void pickListCountAddsMissingKeys()
    {
        Database->ExecSql(QStringLiteral("delete from options"));
        TPickListSet lists;
        QCOMPARE(lists.Count(), 0);
        lists.SetCount(4);
        QCOMPARE(lists.Count(), 4);
        // Reopened before each listing so that keys added since the set was opened are included.
        lists.OpenAll(true);
        QCOMPARE(lists.JoinValues(lists.KeyFld, QStringLiteral(",")), QStringLiteral("1,2,3,4"));
        lists.SetCount(2); // never removes
        QCOMPARE(lists.Count(), 4);
        TPickList::SetList(10, QStringLiteral("x"));
        lists.OpenAll(true);
        lists.SetCount(6);
        lists.OpenAll(true);
        QCOMPARE(lists.JoinValues(lists.KeyFld, QStringLiteral(",")), QStringLiteral("1,2,3,4,10,11"));
    }

    // With the clock fixed at 16 January 2013 the codes read prefix, two-digit year, two-digit
    // month and a serial, so the first is PL1301 followed by 0001. The next serial is the highest
    // one for that prefix and month plus one, whatever the row order. Past 9999 it grows to five
    // digits, and 10000 must beat 9999 as a number, not as text.
    void newCode_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");
        QTest::newRow("first of the month") << QStringList{} << "PL13010001";
        QTest::newRow("after an existing code") << QStringList{"PL13010007", "PL13010003"} << "PL13010008";
        QTest::newRow("other months do not count") << QStringList{"PL12120099", "PL13020005"} << "PL13010001";
        QTest::newRow("other prefixes do not count") << QStringList{"AP13010050"} << "PL13010001";
        QTest::newRow("past 9999") << QStringList{"PL13019999", "PL13010002"} << "PL130110000";
        QTest::newRow("five digits compare by number") << QStringList{"PL13019999", "PL130110000"} << "PL130110001";
    }
    void newCode()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        // A new testbills table is created for each data row, and the existing codes are inserted
        // with Ids counting up from 1.
        TTestDatabase::Current()->ExecAsOwner(QStringLiteral("create table testbills (Id integer primary key, Code varchar(50))"));
        int id = 0;
        for (const QString &code : existing)
            Database->ExecSql(QStringLiteral("insert into testbills(Id, Code) values (:Id, :Code)"),
                              {DBParam(QStringLiteral("Id"), ++id), DBParam(QStringLiteral("Code"), code)});
        // The clock override fixes the year and month that go into the code, whatever the date of
        // the run.
        Database->SetClockOverride(QDateTime(QDate(2013, 1, 16), QTime(10, 0)));
        QCOMPARE(GetNewCode(QStringLiteral("PL"), QStringLiteral("testbills")), next);
    }

    // A code with the current prefix and month but a non-numeric serial makes GetNewCode throw
    // EDatabaseError instead of returning a code.
    void newCodeWithABrokenSequenceFails()
    {
        TTestDatabase::Current()->ExecAsOwner(QStringLiteral("create table testbills (Id integer primary key, Code varchar(50))"));
        Database->ExecSql(QStringLiteral("insert into testbills(Id, Code) values (1, 'PL1301ABCD')"));
        Database->SetClockOverride(QDateTime(QDate(2013, 1, 16), QTime(10, 0)));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, GetNewCode(QStringLiteral("PL"), QStringLiteral("testbills")));
    }
};

XIANGBO_TEST(TestSettings);
#include "tst_settings.moc"
