/*
 * Tests the company information dialog against the Company table. It covers loading the fields
 * from the in-memory Company, inserting row 0 into an empty table, updating an existing row under
 * its own Id, cancelling, read-only mode, and keeping the dialog open when a save fails. The
 * helpers read the table directly, so each test can compare the stored columns with both the
 * dialog and the global Company. init loads the global Company from a fresh test database, and
 * cleanup clears it. Messages go to a recording sink, so a failure message can be counted and
 * inspected.
 */
#include "session/Company.h"
#include "app/ui/Application.h"
#include "app/ui/CompanyInfoFrm.h"
#include "app/ui/ShellScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace
{

// Used to show that a save updated the existing row instead of adding a second one.
int companyRows()
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select count(*) from Company"));
    return rs.FirstValue().toInt();
}

// One column of the row Id.
QVariant stored(int id, const QString &column)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select %1 from Company where Id=:Id").arg(column), {DBParam(QStringLiteral("Id"), id)});
    // A missing Id yields a null QVariant, so toString() gives an empty string that matches none
    // of the expected names.
    return rs.IsEmpty() ? QVariant() : rs.FirstValue();
}

void insertCompany(int id, const QString &name, bool updated)
{
    // Manager, phone, fax, address and zip are fixed. The Profile contains a \r\n break so tests
    // can see it shown as \n in the editor and stored as \r\n again.
    Database->ExecSql(
        QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated)"
                       "values(:Id,:CompanyName,'王经理','0731-1','0731-2','长沙','410000',:Profile,:Updated)"),
        {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("CompanyName"), name),
         DBParam(QStringLiteral("Profile"), QStringLiteral("主营:机床配件\r\n第二行")),
         DBParam(QStringLiteral("Updated"), updated)});
}

} // namespace

class TestCompanyInfo : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Company.LoadCompany();
    }
    void cleanup()
    {
        Company.Clear();
        db.reset();
    }

    // With no row the dialog starts blank, and OK inserts a single row with Id 0. The single
    // quotes in the address must be stored exactly as typed, the editor's \n break is saved as
    // \r\n, and the global Company takes the new name.
    void emptyTableInsertsRowZero()
    {
        QCOMPARE(companyRows(), 0);
        TCompanyInfoFrm frm(false);
        QCOMPARE(frm.windowTitle(), QStringLiteral("公司信息"));
        for (const QLineEdit *edit : frm.findChildren<QLineEdit *>())
            QVERIFY(edit->text().isEmpty());
        QVERIFY(frm.ProfileEdit()->toPlainText().isEmpty());

        frm.show();
        frm.CompanyNameEdit()->setText(QStringLiteral("湘博机械制造有限公司"));
        frm.ManagerEdit()->setText(QStringLiteral("李四"));
        frm.TelEdit()->setText(QStringLiteral("0731-8888"));
        frm.FaxEdit()->setText(QStringLiteral("0731-8889"));
        frm.AddressEdit()->setText(QStringLiteral("长沙市'麓山路'12号"));
        frm.ZipEdit()->setText(QStringLiteral("410000"));
        frm.ProfileEdit()->setPlainText(QStringLiteral("第一行\n第二行"));
        frm.OkButton()->click();

        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(companyRows(), 1);
        QCOMPARE(stored(0, QStringLiteral("CompanyName")).toString(), QStringLiteral("湘博机械制造有限公司"));
        QCOMPARE(stored(0, QStringLiteral("Manager")).toString(), QStringLiteral("李四"));
        QCOMPARE(stored(0, QStringLiteral("Tel")).toString(), QStringLiteral("0731-8888"));
        QCOMPARE(stored(0, QStringLiteral("Fax")).toString(), QStringLiteral("0731-8889"));
        QCOMPARE(stored(0, QStringLiteral("Address")).toString(), QStringLiteral("长沙市'麓山路'12号"));
        QCOMPARE(stored(0, QStringLiteral("Zip")).toString(), QStringLiteral("410000"));
        QCOMPARE(stored(0, QStringLiteral("Profile")).toString(), QStringLiteral("第一行\r\n第二行"));
        QCOMPARE(Company.CompanyName, QStringLiteral("湘博机械制造有限公司"));
        QVERIFY(sink->Messages.isEmpty());
    }

    // A row with Id 5 keeps that Id when saved. Fields that were not edited and the Updated flag
    // stay as stored, and no second row appears.
    void existingRowShownAndUpdated()
    {
        insertCompany(5, QStringLiteral("旧名称有限公司"), true);
        Company.LoadCompany();
        TCompanyInfoFrm frm(false);
        QCOMPARE(frm.CompanyNameEdit()->text(), QStringLiteral("旧名称有限公司"));
        QCOMPARE(frm.ManagerEdit()->text(), QStringLiteral("王经理"));
        QCOMPARE(frm.ZipEdit()->text(), QStringLiteral("410000"));
        QCOMPARE(frm.ProfileEdit()->toPlainText(), QStringLiteral("主营:机床配件\n第二行"));
        frm.show();
        frm.CompanyNameEdit()->setText(QStringLiteral("新名称有限公司"));
        frm.OkButton()->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(companyRows(), 1);
        QCOMPARE(stored(5, QStringLiteral("CompanyName")).toString(), QStringLiteral("新名称有限公司"));
        QCOMPARE(stored(5, QStringLiteral("Manager")).toString(), QStringLiteral("王经理"));
        QCOMPARE(stored(5, QStringLiteral("Profile")).toString(), QStringLiteral("主营:机床配件\r\n第二行"));
        QVERIFY(stored(5, QStringLiteral("Updated")).toBool()); // carried unchanged
    }

    void cancelChangesNothing()
    {
        insertCompany(1, QStringLiteral("旧名称有限公司"), false);
        Company.LoadCompany();
        TCompanyInfoFrm frm(false);
        frm.show();
        frm.CompanyNameEdit()->setText(QStringLiteral("不保存"));
        frm.CancelButton()->click();
        // Cancel leaves both the global Company and the stored row with the old name.
        QCOMPARE(frm.result(), int(QDialog::Rejected));
        QCOMPARE(Company.CompanyName, QStringLiteral("旧名称有限公司"));
        QCOMPARE(stored(1, QStringLiteral("CompanyName")).toString(), QStringLiteral("旧名称有限公司"));
    }

    void readOnlyDisablesOk_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only") << true;
        QTest::newRow("editable") << false;
    }
    void readOnlyDisablesOk()
    {
        QFETCH(bool, readOnly);
        bool okEnabled = false;
        QString name;
        // EditCompany fills the dialog from the in-memory Company, set here without any table row,
        // so the name field shows the value assigned just below. Only OK's enabled state should
        // depend on readOnly.
        auto info = AnswerModal<TCompanyInfoFrm>([&](TCompanyInfoFrm *frm) {
            okEnabled = frm->OkButton()->isEnabled();
            name = frm->CompanyNameEdit()->text();
        });
        Company.CompanyName = QStringLiteral("只读公司");
        EditCompany(readOnly, nullptr);
        QVERIFY(info.Seen());
        QCOMPARE(okEnabled, !readOnly);
        QCOMPARE(name, QStringLiteral("只读公司"));
    }

    void failedSaveKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("allow");
        QTest::addColumn<QString>("inMessage");
        // Each row gives three strings: a statement that makes the save fail, one that undoes it,
        // and text the error message must contain. That text is the table name for the rename case
        // and the trigger's abort text for the update case.
        QTest::newRow("table gone") << QStringLiteral("alter table Company rename to Company_away")
                                    << QStringLiteral("alter table Company_away rename to Company")
                                    << QStringLiteral("Company");
        QTest::newRow("update refused") << QStringLiteral("create trigger refuse_company before update on Company "
                                                          "begin select raise(abort, 'company row locked'); end")
                                        << QStringLiteral("drop trigger refuse_company")
                                        << QStringLiteral("company row locked");
    }
    void failedSaveKeepsTheDialogOpen()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, allow);
        QFETCH(QString, inMessage);
        if (db->IsPg())
            QSKIP("the refusing statements are written for the embedded engine");

        insertCompany(0, QStringLiteral("原来的公司名称"), false);
        Company.LoadCompany();
        TCompanyInfoFrm frm(false);
        frm.show();
        frm.CompanyNameEdit()->setText(QStringLiteral("新的公司名称"));
        // Applied after the dialog has been filled, so only the save runs into the refusal.
        Database->ExecDirect(refuse);
        frm.OkButton()->click();

        // A failed OK leaves the dialog open with one message. The global Company keeps the old
        // name and the edit keeps the typed one. Once allow undoes the refusal, a second OK saves,
        // closes the dialog and adds no message.
        QVERIFY(frm.isVisible());
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Last().startsWith(QStringLiteral("\r\n")));
        QVERIFY2(sink->Last().contains(inMessage), qPrintable(sink->Last()));
        QCOMPARE(Company.CompanyName, QStringLiteral("原来的公司名称"));         // not what the table refused
        QCOMPARE(frm.CompanyNameEdit()->text(), QStringLiteral("新的公司名称")); // the typing is kept

        Database->ExecDirect(allow);
        frm.OkButton()->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QVERIFY(!frm.isVisible());
        QCOMPARE(stored(0, QStringLiteral("CompanyName")).toString(), QStringLiteral("新的公司名称"));
        QCOMPARE(Company.CompanyName, QStringLiteral("新的公司名称"));
        QCOMPARE(sink->Messages.size(), 1);
    }

    void reloadedRowReplacesTheRefusedData()
    {
        if (db->IsPg())
            QSKIP("the refusing trigger is written for the embedded engine");
        insertCompany(0, QStringLiteral("原来的公司名称"), false);
        Company.LoadCompany();
        TCompanyInfoFrm frm(false);
        frm.show();
        // Another workstation changed the row meanwhile; then the save fails.
        Database->ExecSql(QStringLiteral("update Company set Manager='赵六' where Id=0"));
        Database->ExecDirect(QStringLiteral("create trigger refuse_company before update on Company "
                                            "begin select raise(abort, 'locked'); end"));
        frm.ManagerEdit()->setText(QStringLiteral("钱七"));
        frm.OkButton()->click();
        QVERIFY(frm.isVisible());
        // After the refused save the global Company holds the Manager written by the direct
        // update, not the value loaded at the start nor the one typed into the form.
        QCOMPARE(Company.Manager, QStringLiteral("赵六"));
    }
};

XIANGBO_TEST(TestCompanyInfo);
#include "tst_companyinfo.moc"
