/*
 * Qt Test cases for the supplier master data store. They check three things: suppliers saved and
 * reloaded through TSupplierSet, supplier documents whose content is read from the file named in
 * DocFrom and kept by TSupplierDocsSet, and supplier goods lines in TSuppwareSet joined to
 * supplier and ware columns and narrowed by Where conditions. Before each test, init creates a
 * fresh TTestDatabase, a recording sink and a temporary directory, and cleanup drops them, so ids
 * restart at 1 and no rows carry over. The helpers build wares, suppliers, documents and files.
 * countRows queries the tables directly to check what a save or delete left behind.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/SupplierDocsSet.h"
#include "master/SupplierSet.h"
#include "master/SuppwareSet.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Binds id to the :Id placeholder, so sql must use that name and return one value, such as a
// count. The result is the first value of the first row. The shared record set is reused, so each
// call replaces what an earlier call opened.
int countRows(const QString &sql, int id)
{
    SharedRecordSet->OpenSql(sql, {DBParam(QStringLiteral("Id"), id)});
    return VariantToInt(SharedRecordSet->FirstValue());
}

// Derives the ware's extra columns from code, so "A1" gets LookId "a1", PartNo "P-A1" and a Brand
// of the prefix followed by "A1". The suppwareConditions rows are written against exactly these
// derived values.
void addWare(int id, const QString &code, const QString &name)
{
    master::AddWare(code, name, 0, id,
                    {{QStringLiteral("LookId"), code.toLower()}, {QStringLiteral("PartNo"), QStringLiteral("P-") + code},
                     {QStringLiteral("Brand"), QStringLiteral("牌") + code}, {QStringLiteral("Package"), QStringLiteral("箱")},
                     {QStringLiteral("Unit"), QStringLiteral("个")}});
}

// LookId is the first two characters of the name. SaveSupplier fills s.Id for a new supplier. A
// failed save throws instead of returning, so a helper failure stops the test rather than passing
// an Id of 0 on.
RSupplier newSupplier(const QString &name, const QString &credits = QString())
{
    RSupplier s;
    s.Name = name;
    s.LookId = name.left(2);
    s.Credits = credits;
    if (!TSupplierSet::SaveSupplier(s))
        throw std::runtime_error("supplier not saved");
    return s;
}

} // namespace

class TestSupplierStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    // Recreated for every test, so the same file names can be reused across tests without
    // clashing.
    std::unique_ptr<QTemporaryDir> files;

    // Overwrites any file of the same name and throws on a short write. It returns the full path
    // so the caller can put it straight into DocFrom.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = files->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            throw std::runtime_error("test file not written");
        return path;
    }

    // The dates and times are fixed so that a reload can be compared with exact values. dlId is
    // left unset, and a failed save is expected to leave it at 0.
    RSupplierDoc newDoc(int supplierId, const QString &path, const QString &name)
    {
        RSupplierDoc d;
        d.SupplierId = supplierId;
        d.BizDate = QDate(2013, 1, 16);
        d.Handman = QStringLiteral("sa");
        d.Billman = QStringLiteral("sa");
        d.BillTime = QDateTime(QDate(2013, 1, 16), QTime(9, 30, 0));
        d.DocName = name;
        d.DocFrom = path;
        return d;
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so every row gets its
    // own empty database and directory.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        files = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        db.reset();
        files.reset();
    }

    // In a fresh database the first two saves get Id 1 and Id 2, which shows that saving a new
    // supplier assigns ids in order.
    void supplierSavedAndLoadedWithEveryColumn()
    {
        RSupplier s;
        s.Name = QStringLiteral("华东机电");
        s.LookId = QStringLiteral("hdjd");
        s.TaxId = QStringLiteral("T1");
        s.LawMan = QStringLiteral("王五");
        s.Bank = QStringLiteral("工行");
        s.AccName = QStringLiteral("华东");
        s.BankId = QStringLiteral("6222");
        s.Linkman = QStringLiteral("李四");
        s.Mobile = QStringLiteral("13900000000");
        s.Tel = QStringLiteral("021-1");
        s.Fax = QStringLiteral("021-2");
        s.Addr = QStringLiteral("上海");
        s.Zip = QStringLiteral("200000");
        s.Url = QStringLiteral("http://x");
        s.Email = QStringLiteral("a@b");
        s.Supplies = QStringLiteral("电机");
        s.Credits = QStringLiteral("良好");
        // The apostrophe and double quotes check that text values go through saving and loading
        // without being broken by SQL quoting.
        s.Note = QStringLiteral("it's \"quoted\"");
        QVERIFY(TSupplierSet::SaveSupplier(s));
        QCOMPARE(s.Id, 1);
        RSupplier second = newSupplier(QStringLiteral("second"));
        QCOMPARE(second.Id, 2);

        RSupplier back;
        QVERIFY(TSupplierSet::LoadSupplier(1, back));
        QCOMPARE(back.Mobile, s.Mobile);
        QCOMPARE(back.LawMan, s.LawMan);
        QCOMPARE(back.Note, s.Note);
        QCOMPARE(back.Credits, s.Credits);

        back.Mobile = QStringLiteral("13811111111");
        back.LawMan = QStringLiteral("赵六");
        // back already has Id 1, so this save edits that row instead of inserting one. That is why
        // the count below stays at 2.
        QVERIFY(TSupplierSet::SaveSupplier(back));
        TSupplierSet set;
        set.OpenAll();
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        set.DataSet()->First();
        const RSupplier row = set.AsData();
        QCOMPARE(row.Mobile, QStringLiteral("13811111111"));
        QCOMPARE(row.LawMan, QStringLiteral("赵六"));
        QCOMPARE(row.Zip, s.Zip);

        // Writing AsData edits the row with that Id, or appends one.
        back.Name = QStringLiteral("renamed");
        set.SetAsData(back);
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        RSupplier third = back;
        third.Id = 9;
        set.SetAsData(third);
        QCOMPARE(set.DataSet()->RecordCount(), 3);
        // Locate moves the cursor to the row with Id 1, so NameFld reads the row edited through
        // SetAsData.
        QVERIFY(set.DataSet()->Locate(QStringLiteral("Id"), 1));
        QCOMPARE(set.NameFld->AsString(), QStringLiteral("renamed"));

        // A load of an absent Id fails. So does a save whose nonzero Id names no stored row,
        // meaning a set Id only ever edits and never inserts.
        QVERIFY(!TSupplierSet::LoadSupplier(99, back));
        RSupplier missing;
        missing.Id = 99;
        missing.Name = QStringLiteral("x");
        QVERIFY(!TSupplierSet::SaveSupplier(missing));
    }

    // Content written at insert comes back byte for byte; 50 MB included.
    void documentReadBackByteForByte_data()
    {
        // 70001 bytes is less than one 1 MiB chunk and random bytes include zeros. 50 MB is
        // 52428800 bytes, written as 50 full chunks of 1048576.
        QTest::addColumn<qint64>("size");
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("binary with zeros") << qint64(70001);
        QTest::newRow("50 MB") << qint64(50) * 1024 * 1024;
    }
    void documentReadBackByteForByte()
    {
        QFETCH(qint64, size);
        const RSupplier s = newSupplier(QStringLiteral("docs"));
        const QString path = files->filePath(QStringLiteral("big.bin"));
        QCryptographicHash written(QCryptographicHash::Sha256);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Seeding with the size makes each row's bytes repeatable from run to run.
            QRandomGenerator gen{quint32(size)};
            QByteArray chunk;
            // The last chunk is shortened to what is left. For 70001 the loop runs once with a
            // 70001-byte chunk. The hash is fed the same bytes that go to the file.
            for (qint64 left = size; left > 0; left -= chunk.size()) {
                chunk.resize(int(qMin<qint64>(left, 1 << 20)));
                for (char &c : chunk)
                    c = char(gen.bounded(256));
                written.addData(chunk);
                QCOMPARE(f.write(chunk), qint64(chunk.size()));
            }
        }
        RSupplierDoc d = newDoc(s.Id, path, QStringLiteral("big.bin"));
        QVERIFY(TSupplierDocsSet::SaveDoc(d));
        QVERIFY(d.dlId > 0);
        // The source file is deleted before the read, so the matching bytes must come from the
        // database and not from the path.
        QFile::remove(path);

        QByteArray data;
        QVERIFY(TSupplierDocsSet::LoadDocData(d.dlId, data));
        QCOMPARE(qint64(data.size()), size);
        QCOMPARE(QCryptographicHash::hash(data, QCryptographicHash::Sha256), written.result());
        // Only one document exists in the fresh database, so dlId + 1 names nothing and the load
        // reports failure.
        QVERIFY(!TSupplierDocsSet::LoadDocData(d.dlId + 1, data));
    }

    // An edit that names a different source file updates the descriptive columns but keeps the
    // content stored when the row was first inserted.
    void documentEditedKeepsItsFirstContent()
    {
        const RSupplier s = newSupplier(QStringLiteral("docs"));
        RSupplierDoc d = newDoc(s.Id, writeFile(QStringLiteral("a.txt"), "first content"), QStringLiteral("a.txt"));
        TSupplierDocsSet docs;
        // SaveRow fills d.dlId, which the second SaveRow and LoadDocData below rely on.
        QVERIFY(docs.SaveRow(d));
        QCOMPARE(docs.DataSet()->RecordCount(), 1);

        // Another file named in DocFrom and new descriptive values.
        d.DocFrom = writeFile(QStringLiteral("b.txt"), "second content");
        d.DocName = QStringLiteral("合同.txt");
        d.Handman = QStringLiteral("张三");
        d.dlNotes = QStringLiteral("改过");
        QVERIFY(docs.SaveRow(d));
        QCOMPARE(docs.DataSet()->RecordCount(), 1);
        QCOMPARE(docs.DocNameFld->AsString(), QStringLiteral("合同.txt"));

        QByteArray data;
        QVERIFY(TSupplierDocsSet::LoadDocData(d.dlId, data));
        QCOMPARE(data, QByteArray("first content"));
        RSupplierDocs stored;
        TSupplierDocsSet::ReadDocs(s.Id, stored);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].DocName, QStringLiteral("合同.txt"));
        QCOMPARE(stored[0].Handman, QStringLiteral("张三"));
        QCOMPARE(stored[0].dlNotes, QStringLiteral("改过"));
        // BizDate is read back as a variant, so it is converted before comparing it with the date
        // from newDoc.
        QCOMPARE(stored[0].BizDate.toDate(), QDate(2013, 1, 16));
        QCOMPARE(stored[0].BillTime, QDateTime(QDate(2013, 1, 16), QTime(9, 30, 0)));
    }

    // Covers both an empty DocFrom and a path that cannot be opened.
    void unreadableFileInsertsNothing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("no file chosen") << QString();
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/folder/x.doc");
    }
    void unreadableFileInsertsNothing()
    {
        QFETCH(QString, from);
        const RSupplier s = newSupplier(QStringLiteral("docs"));
        RSupplierDoc d = newDoc(s.Id, from, QStringLiteral("x.doc"));
        // The failure must throw before anything is stored. dlId stays 0 and the count below
        // confirms that no row was inserted.
        QVERIFY_THROWS_EXCEPTION(EDocFileError, TSupplierDocsSet::SaveDoc(d));
        QCOMPARE(d.dlId, 0);
        QCOMPARE(countRows(QStringLiteral("select count(*) from supplierdocs where SupplierId=:Id"), s.Id), 0);
    }

    void docsLoadedInOrderAndDeleted()
    {
        const RSupplier s = newSupplier(QStringLiteral("a"));
        const RSupplier other = newSupplier(QStringLiteral("b"));
        const QString path = writeFile(QStringLiteral("f.txt"), "x");
        // All three documents read the same one-byte file. A fourth document belongs to another
        // supplier and must not appear in this supplier's list.
        for (const QString &name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
            RSupplierDoc d = newDoc(s.Id, path, name);
            QVERIFY(TSupplierDocsSet::SaveDoc(d));
        }
        RSupplierDoc foreign = newDoc(other.Id, path, QStringLiteral("other"));
        QVERIFY(TSupplierDocsSet::SaveDoc(foreign));

        TSupplierDocsSet docs;
        // LoadDocs opens only this supplier's rows, in insert order, with the cursor on the first
        // row (RecNo 0).
        docs.LoadDocs(s.Id);
        QCOMPARE(docs.DataSet()->RecordCount(), 3);
        QCOMPARE(docs.DataSet()->RecNo(), 0);
        QCOMPARE(docs.DocNameFld->AsString(), QStringLiteral("one"));
        // Moves to "two", so the delete removes the middle row and leaves "one" and "three" in
        // order.
        docs.DataSet()->Next();
        QVERIFY(docs.DeleteCurrent());
        QCOMPARE(docs.DataSet()->RecordCount(), 2);
        RSupplierDocs stored;
        TSupplierDocsSet::ReadDocs(s.Id, stored);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].DocName, QStringLiteral("one"));
        QCOMPARE(stored[1].DocName, QStringLiteral("three"));

        docs.LoadDocs(other.Id);
        QCOMPARE(docs.DataSet()->RecordCount(), 1);
        // No supplier has Id 99, so the set is empty, and DeleteCurrent reports false because
        // there is no current row.
        docs.LoadDocs(99);
        QVERIFY(!docs.DeleteCurrent());
    }

    void deleteSupplierRemovesFilesAndGoods()
    {
        addWare(1, QStringLiteral("A1"), QStringLiteral("螺丝"));
        const RSupplier s = newSupplier(QStringLiteral("gone"));
        const RSupplier kept = newSupplier(QStringLiteral("kept"));
        // Both suppliers get one document and one goods line, so the counts can show that the
        // delete touches only s.
        for (const RSupplier &owner : {s, kept}) {
            RSupplierDoc d = newDoc(owner.Id, writeFile(QStringLiteral("f.txt"), "data"), QStringLiteral("f.txt"));
            QVERIFY(TSupplierDocsSet::SaveDoc(d));
            RSuppware w;
            w.SupplierId = owner.Id;
            w.WareId = 1;
            w.Price = 2.5;
            QVERIFY(TSuppwareSet::SaveSuppware(w));
        }
        QVERIFY(TSupplierSet::DeleteSupplier(s.Id));
        QCOMPARE(countRows(QStringLiteral("select count(*) from supplier where Id=:Id"), s.Id), 0);
        QCOMPARE(countRows(QStringLiteral("select count(*) from supplierdocs where SupplierId=:Id"), s.Id), 0);
        QCOMPARE(countRows(QStringLiteral("select count(*) from suppwares where SupplierId=:Id"), s.Id), 0);
        QCOMPARE(countRows(QStringLiteral("select count(*) from supplierdocs where SupplierId=:Id"), kept.Id), 1);
        QCOMPARE(countRows(QStringLiteral("select count(*) from suppwares where SupplierId=:Id"), kept.Id), 1);
        // Nothing to delete: false, and nothing else changes.
        QVERIFY(!TSupplierSet::DeleteSupplier(s.Id));
        // A depth of 0 shows that neither delete call left a transaction open.
        QCOMPARE(Database->TransactionDepth(), 0);
    }

    void refusedDeleteRemovesNothing()
    {
        addWare(1, QStringLiteral("A1"), QStringLiteral("螺丝"));
        const RSupplier s = newSupplier(QStringLiteral("used"));
        RSupplierDoc d = newDoc(s.Id, writeFile(QStringLiteral("f.txt"), "data"), QStringLiteral("f.txt"));
        QVERIFY(TSupplierDocsSet::SaveDoc(d));
        RSuppware w;
        w.SupplierId = s.Id;
        w.WareId = 1;
        QVERIFY(TSuppwareSet::SaveSuppware(w));
        // The table is created as owner with a foreign key to supplier. The row inserted next
        // makes the supplier delete violate that key.
        TTestDatabase::Current()->ExecAsOwner(QStringLiteral("create table testorder(Id integer primary key, SupplierId integer "
                                            "references supplier(Id))"));
        Database->ExecSql(QStringLiteral("insert into testorder(Id, SupplierId) values (1, :Id)"),
                          {DBParam(QStringLiteral("Id"), s.Id)});

        try {
            TSupplierSet::DeleteSupplier(s.Id);
            QFAIL("the database accepted the delete");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.IsReferentialError());
        }
        // The counts below show that the supplier, its document and its goods line all remain
        // after the refused delete.
        QCOMPARE(Database->TransactionDepth(), 0);
        QCOMPARE(countRows(QStringLiteral("select count(*) from supplier where Id=:Id"), s.Id), 1);
        QCOMPARE(countRows(QStringLiteral("select count(*) from supplierdocs where SupplierId=:Id"), s.Id), 1);
        QCOMPARE(countRows(QStringLiteral("select count(*) from suppwares where SupplierId=:Id"), s.Id), 1);
    }

    // Every condition narrows the lines, with the typed text bound.
    void suppwareConditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("none") << QString() << QVariant() << QList<int>{1, 2, 3};
        QTest::newRow("supplier id") << QStringLiteral("SupplierId") << QVariant(2) << QList<int>{3};
        // "O'Br" matches "O'Brien", so the name is a partial match and the apostrophe is bound as
        // text.
        QTest::newRow("supplier name") << QStringLiteral("SuppName") << QVariant(QStringLiteral("O'Br")) << QList<int>{3};
        QTest::newRow("credits exact") << QStringLiteral("SuppCredits") << QVariant(QStringLiteral("良")) << QList<int>{};
        QTest::newRow("credits") << QStringLiteral("SuppCredits") << QVariant(QStringLiteral("良好")) << QList<int>{1, 2};
        QTest::newRow("ware id") << QStringLiteral("WareId") << QVariant(2) << QList<int>{2, 3};
        QTest::newRow("code") << QStringLiteral("WareS01") << QVariant(QStringLiteral("A1")) << QList<int>{1};
        QTest::newRow("name") << QStringLiteral("WareS02") << QVariant(QStringLiteral("母")) << QList<int>{2, 3};
        QTest::newRow("look id") << QStringLiteral("WareS03") << QVariant(QStringLiteral("b")) << QList<int>{2, 3};
        QTest::newRow("part no") << QStringLiteral("WareS04") << QVariant(QStringLiteral("P-A")) << QList<int>{1};
        QTest::newRow("brand") << QStringLiteral("WareS05") << QVariant(QStringLiteral("牌B")) << QList<int>{2, 3};
        // If the text were spliced into SQL, this would match every line. Bound, it matches no
        // ware name.
        QTest::newRow("quote injection") << QStringLiteral("WareS02") << QVariant(QStringLiteral("' or '1'='1")) << QList<int>{};
    }
    void suppwareConditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, ids);
        addWare(1, QStringLiteral("A1"), QStringLiteral("螺丝"));
        addWare(2, QStringLiteral("B2"), QStringLiteral("螺母"));
        const RSupplier a = newSupplier(QStringLiteral("华东"), QStringLiteral("良好"));
        const RSupplier b = newSupplier(QStringLiteral("O'Brien"), QStringLiteral("一般"));
        const QList<QPair<int, int>> lines{{a.Id, 1}, {a.Id, 2}, {b.Id, 2}};
        for (const auto &[supplierId, wareId] : lines) {
            RSuppware w;
            w.SupplierId = supplierId;
            w.WareId = wareId;
            QVERIFY(TSuppwareSet::SaveSuppware(w));
        }
        TSuppwareSet set;
        // The "none" row sets no condition, so OpenWhere returns every line.
        if (!field.isEmpty())
            set.Where()->SetValue(field, value);
        set.OpenWhere();
        QList<int> got;
        for (set.DataSet()->First(); !set.DataSet()->Eof(); set.DataSet()->Next())
            got << set.IdFld->AsInteger();
        // Sorting makes the comparison independent of the order the set returns rows in.
        std::sort(got.begin(), got.end());
        QCOMPARE(got, ids);
    }

    void suppwareLineCarriesSupplierAndGoods()
    {
        addWare(1, QStringLiteral("A1"), QStringLiteral("螺丝"));
        RSupplier s;
        s.Name = QStringLiteral("华东");
        s.Linkman = QStringLiteral("李四");
        s.Mobile = QStringLiteral("139");
        s.Credits = QStringLiteral("良好");
        QVERIFY(TSupplierSet::SaveSupplier(s));
        RSuppware w;
        w.SupplierId = s.Id;
        w.WareId = 1;
        w.Price = 3.5;
        w.Notes = QStringLiteral("含运费");
        TSuppwareSet set;
        // The set is opened with the filter before SaveRow, so the new line is added to it and the
        // count right after is 1.
        set.Where()->SetValue(QStringLiteral("SupplierId"), s.Id);
        set.OpenWhere();
        QVERIFY(set.SaveRow(w));
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        // Reopening reads the row back from the database, including the supplier and ware columns
        // joined onto the line.
        set.OpenWhere();
        RSuppware back;
        set.ReadRow(back);
        QCOMPARE(back.Id, w.Id);
        QCOMPARE(back.SuppName, s.Name);
        QCOMPARE(back.SuppLinkman, s.Linkman);
        QCOMPARE(back.SuppMobile, s.Mobile);
        QCOMPARE(back.SuppCredits, s.Credits);
        // The WareS indexes checked here hold the code, name, part number, package and unit set by
        // addWare.
        QCOMPARE(back.WareS[0], QStringLiteral("A1"));
        QCOMPARE(back.WareS[1], QStringLiteral("螺丝"));
        QCOMPARE(back.WareS[3], QStringLiteral("P-A1"));
        QCOMPARE(back.WareS[5], QStringLiteral("箱"));
        QCOMPARE(back.WareS[11], QStringLiteral("个"));
        QCOMPARE(back.Price.toDouble(), 3.5);
        // TaxPrice was never set on the saved line, so it reads back as null rather than 0.
        QVERIFY(back.TaxPrice.isNull());
        QCOMPARE(back.Notes, w.Notes);

        // Clearing a price stores null; the line is edited in place.
        back.Price = QVariant();
        back.TaxPrice = 4.0;
        QVERIFY(set.SaveRow(back));
        set.OpenWhere();
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QVERIFY(set.PriceFld->IsNull());
        QCOMPARE(set.TaxPriceFld->AsFloat(), 4.0);

        // Deleting the only line leaves the set empty, and a second delete then has no row and
        // returns false.
        QVERIFY(set.DeleteCurrent());
        QVERIFY(set.DataSet()->IsEmpty());
        QVERIFY(!set.DeleteCurrent());
    }
};

XIANGBO_TEST(TestSupplierStore);
#include "tst_supplierstore.moc"
