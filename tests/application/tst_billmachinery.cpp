// The document machinery for the types still to come, over small document
// types of this test: a document without lines whose guard binds its own
// maker, lines that carry only an amount with a header total, and lines
// whose goods are read through an arrival line.
#include "plan/PlanFixtures.h"

#include "purchasing/shared/BillNewFrom.h"
#include "purchasing/shared/BillStore.h"
#include "purchasing/shared/BillTypes.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace planfix;

namespace {

// Builds the create-table statement shared by the three test header tables; own is appended inside
// the column list right after the Version column, so it must be empty or begin with a comma, as in
// ", Amount double precision".
QString headerTable(const char *name, const char *own)
{
    return S("create table %1 (Id integer primary key, Code varchar(20), BizDate timestamp, Billman varchar(50), "
             "BillTime timestamp, Checkman varchar(50), CheckTime timestamp, Note varchar(50), "
             "Version integer default 0%2)")
        .arg(QLatin1String(name), QLatin1String(own));
}

// A header-only document (as the other payables): any operator may change
// or delete it while it is not audited.
struct RNote : RBillHead {
    QVariant Amount;
    QList<RBillLine> Lines;
};

// Traits for a header-only document: it has no DetailTable or line SQL, so the line hooks never
// have data to move, and Amount is carried as an extra header column.
struct TNoteTraits {
    using Bill = RNote;
    using Line = RBillLine;
    static const TBillDescriptor &Descriptor()
    {
        // The descriptor is built once, on first use, by an immediately called lambda; Prepare
        // runs only after every field is set, so any changes must go above it.
        static const TBillDescriptor d = [] {
            TBillDescriptor d = TBillDescriptor::Of(TBillKind::Shldout);
            d.HeaderTable = S("tstnote");
            d.Prefix = S("TN");
            d.HeaderColumns = {S("BizDate"), S("Amount")};
            d.LoadHeaderSql = S("select * from tstnote where Id=:Id");
            // Turning this off lets a login other than the maker change or delete the note while
            // it is unaudited; the guard test's first row depends on it.
            d.GuardByOperator = false;
            d.Prepare();
            return d;
        }();
        return d;
    }
    // Note is passed here although HeaderColumns lists only BizDate and Amount; the round-trip
    // test expects it back after loading.
    static void HeaderValues(const RNote &b, TDBParameters &v)
    {
        v << DBParam(S("BizDate"), b.BizDate) << DBParam(S("Amount"), b.Amount) << DBParam(S("Note"), b.Note);
    }
    // Left empty because this document kind has no detail table to write to.
    static void LineValues(const RBillLine &, TDBParameters &) {}
    static void ReadHeader(const TMemDataSet &ds, RNote &b)
    {
        BillStore::ReadHead(ds, b);
        // Amount is not part of RBillHead, so it is read from the first row of the header query
        // after the common fields.
        b.Amount = BillStore::TColumns(ds).Value(0, S("Amount"));
    }
    static void ReadLine(const BillStore::TLineReader &r, int row, RBillLine &l) { r.Read(row, l); }
};
using TNoteStore = TBillStore<TNoteTraits>;

// Lines without goods that carry an amount and the number of the arrival
// they settle (as payment lines); the header keeps their total.
struct RPayLine : RBillLine {
    QString BuyCode;
};
struct RPay : RBillHead {
    QVariant TotalFund;
    QList<RPayLine> Lines;
};

struct TPayTraits {
    using Bill = RPay;
    using Line = RPayLine;
    static const TBillDescriptor &Descriptor()
    {
        static const TBillDescriptor d = [] {
            // Payment lines carry no goods; only Fund, dlNote and the linked BuyCode are stored
            // per line.
            TBillDescriptor d = TBillDescriptor::Of(TBillKind::Payment);
            d.HeaderTable = S("tstpay");
            d.DetailTable = S("tstpaydl");
            d.Prefix = S("TP");
            d.HeaderColumns = {S("BizDate")};
            d.LineColumns = {S("Fund"), S("dlNote")};
            d.LinkColumns = {S("BuyCode")};
            // Pairs the header column TotalFund with the sum of the lines' Fund, so whatever
            // HeaderValues passes for it is overwritten on save.
            d.HeaderTotals = {{S("TotalFund"), S("Fund")}};
            // With normalising off, a line's Fund is stored as given instead of being derived from
            // quantity and price.
            d.NormaliseLines = false;
            d.LoadHeaderSql = S("select * from tstpay where Id=:Id");
            d.LoadLinesSql = S("select * from tstpaydl where MastId=:MastId order by dlId");
            d.Prepare();
            return d;
        }();
        return d;
    }
    static void HeaderValues(const RPay &b, TDBParameters &v)
    {
        v << DBParam(S("BizDate"), b.BizDate) << DBParam(S("TotalFund"), 999.0) // replaced by the lines' sum
          << DBParam(S("Note"), b.Note);
    }
    static void LineValues(const RPayLine &l, TDBParameters &v)
    {
        BillStore::AddLineValues(l, v); // WareId, Qty, ... are left out by the store
        // BuyCode is listed in LinkColumns, not LineColumns, so it is added to the line parameters
        // by hand.
        v << DBParam(S("BuyCode"), l.BuyCode);
    }
    static void ReadHeader(const TMemDataSet &ds, RPay &b)
    {
        BillStore::ReadHead(ds, b);
        b.TotalFund = BillStore::TColumns(ds).Value(0, S("TotalFund"));
    }
    static void ReadLine(const BillStore::TLineReader &r, int row, RPayLine &l)
    {
        r.Read(row, l);
        l.BuyCode = r.Columns().Value(row, S("BuyCode")).toString();
    }
    // Copies the total the store actually wrote back into the bill, so the caller's RPay shows the
    // summed value after SaveBill.
    static void ReadTotals(const TBillWrite &w, RPay &b) { b.TotalFund = w.HeaderValue(S("TotalFund")); }
};
using TPayStore = TBillStore<TPayTraits>;

// Lines whose goods are those of the arrival line they point at (as
// invoice lines): no WareId of their own.
struct RInvLine : RBillLine {
    int BuydlId = 0;
};
struct RInv : RBillHead {
    QList<RInvLine> Lines;
};

struct TInvTraits {
    using Bill = RInv;
    using Line = RInvLine;
    static const TBillDescriptor &Descriptor()
    {
        static const TBillDescriptor d = [] {
            TBillDescriptor d = TBillDescriptor::Of(TBillKind::Inv);
            d.HeaderTable = S("tstinv");
            d.DetailTable = S("tstinvdl");
            d.Prefix = S("TI");
            d.HeaderColumns = {S("BizDate")};
            // No WareId column: the line's goods are taken from the arrival line it references.
            d.LineColumns = {S("Qty"), S("Price"), S("Fund"), S("dlNote")};
            d.LoadHeaderSql = S("select * from tstinv where Id=:Id");
            // The goods come from the buydl row named by BuydlId, joined to ware for its text
            // columns, so a line whose BuydlId matches no arrival line is dropped on load.
            d.LoadLinesSql = S("select d.*, bd.WareId, ") + WareTextSelect()
                + S(" from ((tstinvdl d inner join buydl bd on bd.dlId=d.BuydlId) inner join ware w on "
                    "w.Id=bd.WareId) where d.MastId=:MastId order by d.dlId");
            d.Prepare();
            return d;
        }();
        return d;
    }
    static void HeaderValues(const RInv &b, TDBParameters &v)
    {
        v << DBParam(S("BizDate"), b.BizDate) << DBParam(S("Note"), b.Note);
    }
    static void LineValues(const RInvLine &l, TDBParameters &v)
    {
        BillStore::AddLineValues(l, v);
        // BuydlId is the only link the line keeps to its goods, so it must always be written.
        v << DBParam(S("BuydlId"), l.BuydlId);
    }
    static void ReadHeader(const TMemDataSet &ds, RInv &b) { BillStore::ReadHead(ds, b); }
    static void ReadLine(const BillStore::TLineReader &r, int row, RInvLine &l)
    {
        r.Read(row, l);
        // VariantToInt turns the database value into the int field, because the generic reader
        // does not know this column.
        l.BuydlId = VariantToInt(r.Columns().Value(row, S("BuydlId")));
    }
};
using TInvStore = TBillStore<TInvTraits>;

} // namespace

// Each test gets a new database from init, with master rows, the three test document types'
// tables, and a logged-in operator; cleanup clears the operator before the database goes away.
class TestBillMachinery : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // A fixed clock makes the stamped times and the year-month part of the generated codes
        // predictable.
        Database->SetClockOverride(kMarch);
        // Two-decimal formats set the rounding that the expected totals and remaining quantities
        // below depend on.
        QtyFormat = S("0.00");
        PriceFormat = S("0.00");
        InsertMasterRows();
        // The test tables are created after the master rows, and before login, because the stores
        // write to them.
        TTestDatabase::Current()->ExecAsOwner(headerTable("tstnote", ", Amount double precision"));
        TTestDatabase::Current()->ExecAsOwner(headerTable("tstpay", ", TotalFund double precision"));
        TTestDatabase::Current()->ExecAsOwner(S("create table tstpaydl (dlId integer primary key, MastId integer, Fund double precision, "
                               "dlNote varchar(50), BuyCode varchar(20))"));
        TTestDatabase::Current()->ExecAsOwner(headerTable("tstinv", ""));
        TTestDatabase::Current()->ExecAsOwner(S("create table tstinvdl (dlId integer primary key, MastId integer, Qty double precision, "
                               "Price double precision, Fund double precision, dlNote varchar(50), BuydlId integer)"));
        LogIn(S("zhang"), S(",1025,"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void documentWithoutLinesRoundTrips()
    {
        RNote n;
        n.BizDate = QDate(2026, 3, 2);
        n.Amount = 12.5;
        n.Note = S("运费");
        QString message;
        QVERIFY(TNoteStore::SaveBill(n, message));
        // TN is the descriptor's Prefix and 2603 matches the BizDate's year and month; 0001 is the
        // first code issued on this fresh database.
        QCOMPARE(n.Code, S("TN26030001"));
        RNote loaded;
        loaded.Id = n.Id;
        QVERIFY(TNoteStore::LoadBill(loaded));
        QCOMPARE(loaded.Amount.toDouble(), 12.5);
        QCOMPARE(loaded.Note, S("运费"));
        // A document kind without a detail table loads with an empty line list.
        QVERIFY(loaded.Lines.isEmpty());
    }

    // Binding the document's own maker: anyone may change or delete it while
    // it is not audited; a refused delete names the current login.
    void guardThatBindsTheOwnMaker_data()
    {
        QTest::addColumn<bool>("audited");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        // The message column is compared with the last text that SaveBill or DeleteBill left in
        // text, so an allowed delete is expected to leave it empty.
        QTest::newRow("another operator, not audited") << false << "li" << true << true << QString();
        QTest::newRow("another operator, audited") << true << "li" << false << false
                                                   << S("操作员li不是单据的编制人zhang,不允许删除.");
        QTest::newRow("the maker, audited") << true << "zhang" << false << false
                                            << S("单据已经被其他用户zhang审核,不允许删除.");
    }
    void guardThatBindsTheOwnMaker()
    {
        QFETCH(bool, audited);
        QFETCH(QString, actor);
        QFETCH(bool, saved);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        RNote n;
        n.BizDate = QDate(2026, 3, 2);
        QString text;
        QVERIFY(TNoteStore::SaveBill(n, text));
        // The copy is taken before auditing, so it still looks unaudited; the store has to refuse
        // it based on the saved row, not on the copy's fields.
        RNote copy = n;
        if (audited)
            QVERIFY(TNoteStore::CheckBill(n));
        // The same permission string is used for every actor, so only the login differs between
        // rows.
        LogIn(actor, S(",1025,"));
        copy.Amount = 7.0;
        QCOMPARE(TNoteStore::SaveBill(copy, text), saved);
        // Counting rows with Amount=7 shows whether the refused save really left the stored row
        // unchanged.
        QCOMPARE(Count(S("select count(*) from tstnote where Amount=7")), saved ? 1 : 0);
        QCOMPARE(TNoteStore::DeleteBill(copy, text), deleted);
        QCOMPARE(text, message);
        // A refused delete must leave the single saved row in place.
        QCOMPARE(Count(S("select count(*) from tstnote")), deleted ? 0 : 1);
    }

    void linesWithoutGoodsAndAHeaderTotal()
    {
        RPay p;
        p.BizDate = QDate(2026, 3, 3);
        RPayLine a, b;
        a.Fund = 100.255; // kept as given: no quantity or price to compute it from
        a.BuyCode = S("AR0001");
        b.Fund = 20.0;
        b.BuyCode = S("AR0002");
        p.Lines = {a, b};
        QString message;
        QVERIFY(TPayStore::SaveBill(p, message));
        // 100.255 + 20.0 = 120.255, which the two-decimal total rounds to 120.26, while the line
        // keeps its unrounded 100.255.
        QCOMPARE(p.TotalFund.toDouble(), 120.26);
        QCOMPARE(Scalar(S("select TotalFund from tstpay")).toDouble(), 120.26);

        RPay loaded;
        loaded.Id = p.Id;
        QVERIFY(TPayStore::LoadBill(loaded));
        QCOMPARE(loaded.Lines.size(), 2);
        QCOMPARE(loaded.Lines[0].Fund.toDouble(), 100.255);
        QCOMPARE(loaded.Lines[1].BuyCode, S("AR0002"));
        // No goods are stored for payment lines, so WareId loads as its default of zero.
        QCOMPARE(loaded.Lines[0].WareId, 0);

        // The total follows the lines on every save.
        loaded.Lines.removeAt(0);
        // Saving with one line removed deletes the missing detail row and recomputes the total
        // from the remaining line alone.
        QVERIFY(TPayStore::SaveBill(loaded, message));
        QCOMPARE(Scalar(S("select TotalFund from tstpay")).toDouble(), 20.0);
        QCOMPARE(Count(S("select count(*) from tstpaydl")), 1);
    }

    void linesWithGoodsReadThroughAnotherLine()
    {
        Exec(S("insert into buy(Id, Code, BizDate) values (1, 'AR1', :d)"), {DBParam(S("d"), QDate(2026, 3, 1))});
        // The arrival line dlId 7 points at ware 2, which differs from the invoice line's own
        // WareId below.
        Exec(S("insert into buydl(dlId, MastId, WareId, Qty, Price) values (7, 1, 2, 5, 3)"));
        RInv inv;
        inv.BizDate = QDate(2026, 3, 4);
        RInvLine l;
        l.BuydlId = 7;
        l.WareId = 3; // never written: the goods are the arrival line's
        l.Qty = 5;
        l.Price = 3;
        inv.Lines = {l};
        QString message;
        QVERIFY(TInvStore::SaveBill(inv, message));
        // Fund is derived on save: quantity 5 times price 3 gives 15.
        QCOMPARE(inv.Lines[0].Fund.toDouble(), 15.0);
        RInv loaded;
        loaded.Id = inv.Id;
        QVERIFY(TInvStore::LoadBill(loaded));
        QCOMPARE(loaded.Lines.size(), 1);
        // WareId and the ware text come back through the buydl join, so the 3 set before saving is
        // not visible here.
        QCOMPARE(loaded.Lines[0].WareId, 2);
        QCOMPARE(loaded.Lines[0].WareS[0], S("W002"));
        QCOMPARE(loaded.Lines[0].WareS[1], S("钢板2"));
        QCOMPARE(loaded.Lines[0].BuydlId, 7);
    }

    void newFromStampsAndCopiesGoods()
    {
        RPlandl source = Line(2, 10, 2.5, S("加急"));
        source.dlId = 9;
        source.MastId = 4;
        source.WareS[1] = S("钢板2");
        RBillHead head;
        head.Id = 5;
        head.Code = S("X");
        head.Checkman = S("li");
        head.CheckTime = kMarch;
        // Stamp turns an existing header into a new unsaved one: identity and audit fields are
        // cleared, the current login becomes the maker, and the times come from the clock.
        BillNewFrom::Stamp(head);
        QCOMPARE(head.Id, 0);
        QVERIFY(head.Code.isEmpty() && head.Checkman.isEmpty() && head.CheckTime.isNull());
        QCOMPARE(head.Billman, S("zhang"));
        // BizDate takes only the date of the clock at midnight, while BillTime keeps the full
        // clock time.
        QCOMPARE(head.BizDate.toDateTime(), QDateTime(kMarch.date(), QTime(0, 0)));
        QCOMPARE(head.BillTime.toDateTime(), kMarch);

        // GoodsLine copies the goods, the fixture's colour and property, and the note, clears both
        // keys so the copy is saved as a new line, sets the given quantity, and leaves the price
        // empty.
        const RPlandl copy = BillNewFrom::GoodsLine<RPlandl>(source, 4.0);
        QCOMPARE(copy.dlId, 0);
        QCOMPARE(copy.MastId, 0);
        QCOMPARE(copy.WareId, 2);
        QCOMPARE(copy.WareS[1], S("钢板2"));
        QCOMPARE(copy.WareColor, S("蓝"));
        QCOMPARE(copy.WareProp, S("A级"));
        QCOMPARE(copy.dlNote, S("加急"));
        QCOMPARE(copy.Qty.toDouble(), 4.0);
        QVERIFY(copy.Price.isNull());
        // A null amount already used counts as zero, so all 10 remains.
        QCOMPARE(BillNewFrom::Remaining(10.0, QVariant()).toDouble(), 10.0);
        // 10 minus -1.004 is 11.004, and the expected 11.0 shows the result is rounded to two
        // decimals.
        QCOMPARE(BillNewFrom::Remaining(10.0, -1.004).toDouble(), 11.0);
    }

    void oneTableOfDocumentKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("facade");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("finder");
        QTest::addColumn<int>("print");
        QTest::newRow("plan") << int(TBillKind::Plan) << 4 << 1261 << 1260 << 1054;
        QTest::newRow("application") << int(TBillKind::App) << 6 << 1280 << 1279 << 1065;
        QTest::newRow("inquiry") << int(TBillKind::Inquiry) << 5 << 1263 << 1262 << 1055;
        QTest::newRow("order") << int(TBillKind::Order) << 0 << 1254 << 1253 << 1048;
        QTest::newRow("arrival") << int(TBillKind::Buy) << 1 << 1002 << 1212 << 1001;
        QTest::newRow("inspection") << int(TBillKind::Qua) << 8 << 1299 << 1297 << 1072;
        QTest::newRow("invoice") << int(TBillKind::Inv) << 7 << 1284 << 1212 << 1068;
        QTest::newRow("payment") << int(TBillKind::Payment) << 2 << 1052 << 1229 << 1005;
        // This kind has no grid or finder layout, so both ids are expected to be zero.
        QTest::newRow("other payables") << int(TBillKind::Shldout) << 3 << 0 << 0 << 1006;
    }
    // Each kind must map to the expected facade number and layout ids, and the facade number must
    // map back to the same kind; the facades 0 to 8 each appear once, so this reverse lookup is
    // one-to-one.
    void oneTableOfDocumentKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, facade);
        QFETCH(int, grid);
        QFETCH(int, finder);
        QFETCH(int, print);
        const TBillType &t = BillType(TBillKind(kind));
        QCOMPARE(t.FacadeKind, facade);
        QCOMPARE(t.GridLayoutId, grid);
        QCOMPARE(t.FinderLayoutId, finder);
        QCOMPARE(t.PrintTemplate, print);
        const TBillType *byFacade = BillTypeOfFacade(facade);
        QVERIFY(byFacade);
        QCOMPARE(int(byFacade->Kind), kind);
        // A facade number outside the table gives a null pointer instead of a default type.
        QVERIFY(!BillTypeOfFacade(13));
    }
};

XIANGBO_TEST(TestBillMachinery);
#include "tst_billmachinery.moc"
