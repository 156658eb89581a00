/*
 * Tests TSupplierList actions without screens: deleting a supplier together with its files and
 * goods, saving and deleting rows in the open list, picking the current row, and importing.
 * Messages go to the recording sink installed in init, and its Answers list supplies the replies
 * to confirmation questions. Each test starts on a fresh test database logged in as sa, with one
 * ware so goods lines can name ware 1.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Exceptions.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "master/SupplierDocsSet.h"
#include "master/SuppwareSet.h"
#include "master/ui/SupplierList.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The expected opening of the message shown when the database refuses to delete a supplier that
// another row references; the database's own error text follows it.
const QString kIntegrity = QStringLiteral(
    "\r\n为了数据的完整性,现在不能删除该资料,因为有的单据中已引用了,除非先把相关的单据删除.\r\n"
    "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n");

// Counts the rows of a table whose given column equals id. The id is bound as a parameter, while
// the table and column names are placed into the text with arg.
int countRows(const QString &table, const QString &column, int id)
{
    SharedRecordSet->OpenSql(QStringLiteral("select count(*) from %1 where %2=:Id").arg(table, column),
                             {DBParam(QStringLiteral("Id"), id)});
    return VariantToInt(SharedRecordSet->FirstValue());
}

} // namespace

// The list's actions without screens, on both engines.
class TestSupplierList : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Returned by Install in init and not owned by this class.
    TRecordingSink *sink = nullptr;
    // Holds the source files handed to SaveDoc; it is removed together with the test object.
    QTemporaryDir files;

    // A supplier with one stored file and one goods line.
    int supplierWithFilesAndGoods(const QString &name)
    {
        RSupplier s;
        s.Name = name;
        if (!TSupplierSet::SaveSupplier(s))
            throw std::runtime_error("supplier not saved");
        // Every call rewrites the same f.txt with "data". Any failed save throws, so the calling
        // test stops instead of checking half-built rows.
        const QString path = files.filePath(QStringLiteral("f.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("data");
        f.close();
        RSupplierDoc d;
        d.SupplierId = s.Id;
        d.DocName = QStringLiteral("f.txt");
        d.DocFrom = path;
        if (!TSupplierDocsSet::SaveDoc(d))
            throw std::runtime_error("document not saved");
        RSuppware w;
        w.SupplierId = s.Id;
        // Ware 1 is the one added in init.
        w.WareId = 1;
        if (!TSuppwareSet::SaveSuppware(w))
            throw std::runtime_error("goods line not saved");
        return s.Id;
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        master::AddWare(QStringLiteral("A1"), QStringLiteral("x"), 0, 1);
        // Importer is static and outlives each list, so it is cleared here to stop one test's
        // importer from leaking into the next.
        TSupplierList::Importer = nullptr;
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void deleteItem_data()
    {
        // The referenced column adds a row in another table pointing at the supplier, and confirm
        // is the reply to the delete question. A non-empty rights value logs in a non-sa operator
        // holding only those rights, and removed is the expected outcome.
        QTest::addColumn<bool>("referenced");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("removed");
        QTest::newRow("files and goods go with it") << false << true << QString() << true;
        QTest::newRow("refused by a referencing row") << true << true << QString() << false;
        QTest::newRow("not confirmed") << false << false << QString() << false;
        QTest::newRow("without right 1010") << false << true << QStringLiteral(",1011,") << false;
    }
    void deleteItem()
    {
        QFETCH(bool, referenced);
        QFETCH(bool, confirm);
        QFETCH(QString, rights);
        QFETCH(bool, removed);
        // Two suppliers are made, each with a file and a goods line. Only the second is deleted,
        // and the first must keep its file, which shows the delete is limited to the chosen
        // supplier.
        const int keep = supplierWithFilesAndGoods(QStringLiteral("保留"));
        const int id = supplierWithFilesAndGoods(QStringLiteral("华东"));
        if (referenced) {
            // The table is created as owner with a foreign key to supplier, so the database itself
            // refuses to delete a referenced supplier.
            TTestDatabase::Current()->ExecAsOwner(QStringLiteral("create table testorder(Id integer primary key, SupplierId integer "
                                                "references supplier(Id))"));
            Database->ExecSql(QStringLiteral("insert into testorder(Id, SupplierId) values (1, :Id)"),
                              {DBParam(QStringLiteral("Id"), id)});
        }
        if (!rights.isEmpty()) {
            // Operator zhang holds only 1011, not 1010. DeleteItem is therefore expected to show
            // the rights message and throw EAbort before asking anything.
            CurOperator.LoginId = QStringLiteral("zhang");
            CurOperator.Rights = rights;
        }
        TSupplierList list;
        list.OpenAll();
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), id));
        // The single queued answer replies to the delete question.
        sink->Answers = {confirm};

        if (rights.isEmpty()) {
            list.DeleteItem();
            QCOMPARE(sink->Messages.value(0), QStringLiteral("\r您确定要删除 华东 吗?\t\t"));
        } else {
            QVERIFY_THROWS_EXCEPTION(EAbort, list.DeleteItem());
            QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1010).\t")});
        }

        if (referenced) {
            // A refused delete shows two messages: the question, then a text that starts with
            // kIntegrity, ends in a tab, and contains the database's message including the refused
            // statement.
            QCOMPARE(sink->Messages.size(), 2);
            const QString msg = sink->Messages[1];
            QVERIFY2(msg.startsWith(kIntegrity), qPrintable(msg));
            QVERIFY(msg.endsWith(QLatin1Char('\t')));
            // The database's own text follows, with the refused statement.
            QVERIFY(msg.size() > kIntegrity.size() + 1);
            QVERIFY(msg.contains(QStringLiteral("delete from Supplier where Id=:Id")));
        } else if (rights.isEmpty()) {
            QCOMPARE(sink->Messages.size(), 1);
        }
        // A depth of zero in every case shows the delete leaves no transaction open, whether it
        // was removed, refused or never started.
        QCOMPARE(Database->TransactionDepth(), 0);
        // The list holds two rows beforehand. A removal takes the row out of memory as well as out
        // of the supplier, supplierdocs and suppwares tables.
        QCOMPARE(list.DataSet()->RecordCount(), removed ? 1 : 2);
        QCOMPARE(list.DataSet()->Locate(QStringLiteral("Id"), id), !removed);
        QCOMPARE(countRows(QStringLiteral("supplier"), QStringLiteral("Id"), id), removed ? 0 : 1);
        QCOMPARE(countRows(QStringLiteral("supplierdocs"), QStringLiteral("SupplierId"), id), removed ? 0 : 1);
        QCOMPARE(countRows(QStringLiteral("suppwares"), QStringLiteral("SupplierId"), id), removed ? 0 : 1);
        QCOMPARE(countRows(QStringLiteral("supplierdocs"), QStringLiteral("SupplierId"), keep), 1);
    }

    void deleteOnEmptyListAsksNothing()
    {
        // On an empty list DeleteItem returns without asking or showing anything.
        TSupplierList list;
        list.OpenAll();
        list.DeleteItem();
        QVERIFY(sink->Messages.isEmpty());
    }

    void saveRowAndDeleteRowKeepTheRows()
    {
        // The first SaveRow adds a row; the second updates that same row in place, using the Id
        // the first save wrote into s. DeleteRow returns false once the id is no longer in the
        // list.
        TSupplierList list;
        list.OpenAll();
        RSupplier s;
        s.Name = QStringLiteral("新的");
        s.Mobile = QStringLiteral("139");
        QVERIFY(list.SaveRow(s));
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.AsData().Mobile, QStringLiteral("139"));
        s.Name = QStringLiteral("改名");
        QVERIFY(list.SaveRow(s));
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.NameFld->AsString(), QStringLiteral("改名"));
        QVERIFY(list.DeleteRow(s.Id));
        QVERIFY(list.DataSet()->IsEmpty());
        QVERIFY(!list.DeleteRow(s.Id));
    }

    void pickHandsTheCurrentRow()
    {
        // PickCurrent returns false while OnPick is unset. Once it is set, the current row is
        // handed over as a record and OnPick's result is returned.
        supplierWithFilesAndGoods(QStringLiteral("甲"));
        const int second = supplierWithFilesAndGoods(QStringLiteral("乙"));
        TSupplierList list;
        list.OpenAll();
        QVERIFY(!list.PickCurrent()); // no pick event
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), second));
        RSupplier picked;
        list.OnPick = [&picked](const RSupplier &s) {
            picked = s;
            return true;
        };
        QVERIFY(list.PickCurrent());
        QCOMPARE(picked.Id, second);
        QCOMPARE(picked.Name, QStringLiteral("乙"));
        // The search fields are expected to be LookId, Name and Tel, in that order.
        QCOMPARE(list.SearchFields(), (QStringList{QStringLiteral("LookId"), QStringLiteral("Name"), QStringLiteral("Tel")}));
    }

    void importWithoutImporterIsNotAvailable()
    {
        // Without an Importer, ImportItems returns false and shows the not-available message. Once
        // one is set, it calls the importer once and returns its result without any message.
        TSupplierList list;
        QVERIFY(!list.ImportItems());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n该功能尚未提供.\t")});
        sink->Clear();
        int calls = 0;
        TSupplierList::Importer = [&calls](QWidget *) { return ++calls == 1; };
        QVERIFY(list.ImportItems());
        QCOMPARE(calls, 1);
        QVERIFY(sink->Messages.isEmpty());
    }
};

XIANGBO_TEST(TestSupplierList);
#include "tst_supplierlist.moc"
