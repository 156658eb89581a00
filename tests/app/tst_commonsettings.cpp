/*
 * Tests that LoadCommonSettings turns stored decimal counts into number formats and loads
 * captions, option values and the company row into its globals. Each test runs against a fresh
 * TTestDatabase with a recording message sink, writes the keyvalue, label and Company rows it
 * needs, calls LoadCommonSettings, and then reads the globals.
 */
#include "session/CommonSettings.h"
#include "session/Company.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/KeyValue.h"
#include "data/Labels.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

class TestCommonSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    // Runs before every test function and data row, so no row sees another's writes.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    // Destroys the test database, which the next init replaces.
    void cleanup() { db.reset(); }

    void decimalsBecomeFormats_data()
    {
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("qtyFormat");
        QTest::addColumn<QString>("priceFormat");
        QTest::newRow("three and two") << QVariant(3) << QVariant(2) << "0.000" << "0.00";
        // Zero decimals gives "0." with no digits after the point, and a count of four gives four
        // zeros.
        QTest::newRow("zero shows whole numbers") << QVariant(0) << QVariant(4) << "0." << "0.0000";
        QTest::newRow("absent counts as zero") << QVariant() << QVariant() << "0." << "0.";
    }
    void decimalsBecomeFormats()
    {
        QFETCH(QVariant, qty);
        QFETCH(QVariant, price);
        QFETCH(QString, qtyFormat);
        QFETCH(QString, priceFormat);
        // KeyIds 6 and 7 are deleted first, so a setting that a row leaves invalid is really
        // absent and not left over from an earlier write.
        Database->ExecSql(QStringLiteral("delete from keyvalue where KeyId in (6, 7)"));
        if (qty.isValid())
            TKeyValue::SetValue(SettingKey::QtyDecimals, qty);
        if (price.isValid())
            TKeyValue::SetValue(SettingKey::PriceDecimals, price);
        LoadCommonSettings();
        QCOMPARE(QtyFormat, qtyFormat);
        QCOMPARE(PriceFormat, priceFormat);
        // The money format stays at two decimals whatever the quantity and price settings are.
        QCOMPARE(MoneyFormat, QStringLiteral("0.00"));
    }

    void captionsSettingsAndCompanyAreLoaded()
    {
        // Removes any row with KeyId 37 before the options are written and loaded.
        Database->ExecSql(QStringLiteral("delete from keyvalue where KeyId=37"));
        TLabels labels;
        labels.SetLabel(QStringLiteral("WareS05"), QStringLiteral("厂牌"));
        labels.SetLabel(QStringLiteral("ClientTel"), QStringLiteral("电话"));
        labels.Save();
        TKeyValue2 options;
        options.SetInt(19, 7);
        options.SetBool(2040, true);
        Database->ExecSql(QStringLiteral("insert into Company(Id, CompanyName) values (3, :Name)"),
                          {DBParam(QStringLiteral("Name"), QStringLiteral("示范公司"))});
        LoadCommonSettings();
        QCOMPARE(CommonSettings.Caption(QStringLiteral("WareS05")), QStringLiteral("厂牌"));
        QCOMPARE(CommonSettings.Caption(QStringLiteral("ClientTel")), QStringLiteral("电话"));
        // A caption with no stored label falls back to the initial one.
        QCOMPARE(CommonSettings.Caption(QStringLiteral("WareS06")), QStringLiteral("封装")); // none stored: the initial one
        QCOMPARE(CommonSettings.Ints.value(19), 7);
        // An option that was never set reads as 0.
        QCOMPARE(CommonSettings.Ints.value(20), 0);
        QVERIFY(CommonSettings.Bool2040);
        QCOMPARE(Company.Id, 3);
        QCOMPARE(Company.CompanyName, QStringLiteral("示范公司"));
    }
};

XIANGBO_TEST(TestCommonSettings);
#include "tst_commonsettings.moc"
