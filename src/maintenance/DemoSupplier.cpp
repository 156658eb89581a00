/*
 * Generates 20 demo suppliers per scale step, each with contact, bank and tax fields built from
 * small word tables. Every fourth supplier gets one or two small text documents, and each supplier
 * gets up to five goods lines with prices. The Ids of suppliers, documents and goods lines are
 * assigned here by counting up from the current maximum of each table, so repeated fills add new
 * rows. Names and most fields derive from the supplier Id rather than from a generator, so the
 * same starting data always yields the same rows.
 */
#include "maintenance/DemoParts.h"

#include "data/Database.h"
#include "data/MemDataSet.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

// Returns the first column of the first row, or a null QVariant when the query returns no rows.
QVariant supplierFirstValue(TDatabase &db, const QString &sql, const TDBParameters &params = {})
{
    // The rows are read into a memory data set that lives only for this call.
    TMemDataSet ds;
    db.OpenQuery(sql, params, ds);
    return ds.IsEmpty() ? QVariant() : ds.ValueAt(0, 0);
}

// All ware Ids in ascending order; an empty list means no goods lines will be written.
QList<int> wareIds(TDatabase &db)
{
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select Id from ware order by Id"), {}, ds);
    QList<int> ids;
    for (int i = 0; i < ds.RecordCount(); ++i)
        ids << VariantToInt(ds.ValueAt(i, 0));
    return ids;
}

// The credit ratings users choose from (pick list 2).
QStringList creditTexts(TDatabase &db)
{
    // A single pattern instance is reused by every call; runs of CR and LF together split the
    // stored list into one rating per line.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    QStringList texts = supplierFirstValue(db, QStringLiteral("select [List] from options where [Key]=:Key"),
                                   {DBParam(QStringLiteral("Key"), 2)})
                            .toString()
                            .split(lineBreak, Qt::SkipEmptyParts);
    // The fallback keeps the list non-empty, so the modulo over credits.size() below never divides
    // by zero.
    if (texts.isEmpty())
        texts = QStringList{QStringLiteral("良")};
    return texts;
}

// Each city pairs by position with its key in kCityKeys; every city name is two characters long,
// which the renaming of later rounds relies on.
const std::array<const char *, 10> kCities = {"上海", "苏州", "杭州", "宁波", "无锡", "南京", "温州", "合肥", "青岛", "天津"};
const std::array<const char *, 10> kCityKeys = {"sh", "sz", "hz", "nb", "wx", "nj", "wz", "hf", "qd", "tj"};
const std::array<const char *, 8> kTrades = {"五金", "机电", "电气", "紧固件", "管阀", "化工", "包装", "劳保"};
const std::array<const char *, 8> kTradeKeys = {"wj", "jd", "dq", "jgj", "gf", "hg", "bz", "lb"};
const std::array<const char *, 8> kForms = {"有限公司", "贸易公司", "实业公司", "制造厂", "经营部", "商行", "科技公司", "供应站"};
const std::array<const char *, 8> kPeople = {"王建国", "李秀英", "张伟", "刘芳", "陈磊", "杨静", "赵强", "黄敏"};
const std::array<const char *, 4> kBanks = {"工商银行", "建设银行", "农业银行", "招商银行"};

// A few small files a purchaser keeps for a supplier.
struct DemoDoc {
    const char *Name;
    const char *Text;
};
// The document bodies are stored byte for byte as the DocData blob.
const std::array<DemoDoc, 3> kDocs = {{{"营业执照.txt", "营业执照副本扫描说明\r\n有效期至 2015-12-31\r\n"},
                                       {"供货协议.txt", "供货协议\r\n付款方式: 月结 30 天\r\n质保期: 12 个月\r\n"},
                                       {"报价单.csv", "货号,品名,单价\r\nA001,六角螺栓,0.35\r\nA002,螺母,0.12\r\n"}}};

} // namespace

void FillSupplierDemo(TDatabase &db, int scale)
{
    // The ratings, ware list and starting Ids are read once before the loop, so rows written in
    // this call are not seen by these lists.
    const QStringList credits = creditTexts(db);
    const QList<int> wares = wareIds(db);
    int supplierId = VariantToInt(supplierFirstValue(db, QStringLiteral("select max(Id) from supplier")));
    int docId = VariantToInt(supplierFirstValue(db, QStringLiteral("select max(dlId) from supplierdocs")));
    int lineId = VariantToInt(supplierFirstValue(db, QStringLiteral("select max(Id) from suppwares")));

    const QString insertSupplier = QStringLiteral(
        "insert into Supplier(Name,LookId,TaxId, LawMan,Bank,AccName,BankId,Linkman, Mobile,Tel,Fax,Addr,Zip,Url,"
        "Email,Supplies, Credits, [Note], Id)values(:Name,:LookId,:TaxId,:LawMan,:Bank,:AccName,:BankId,:Linkman,"
        ":Mobile,:Tel,:Fax,:Addr,:Zip,:Url,:Email,:Supplies, :Credits, :Note,:Id)");
    const QString insertDoc = QStringLiteral(
        "insert into supplierdocs(dlId, SupplierId, BizDate, Handman, DocName, DocData, dlNotes, Billman, BillTime)"
        "values(:dlId,:SupplierId,:BizDate,:Handman,:DocName,:DocData,:dlNotes,:Billman,:BillTime)");
    const QString insertLine = QStringLiteral("insert into suppwares(SupplierId, WareId, Price, TaxPrice, Notes, Id)"
                                              "values(:SupplierId, :WareId, :Price, :TaxPrice, :Notes, :Id)");
    // The first document date; document n is dated that many days after it, plus d for its second
    // file.
    const QDate firstDay(2012, 1, 4);

    // Each pass writes one supplier row, its documents and its goods lines.
    for (int n = 0; n < scale * 20; ++n) {
        ++supplierId;
        // Names follow the key, so a second fill adds new names.
        const int k = supplierId - 1;
        // Supplier Id 95 gives k 94, city 94 % 10 = 4, trade (94 / 10) % 8 = 1, form (94 / 80) % 8
        // = 1, round 0.
        const int city = k % int(kCities.size());
        const int trade = (k / int(kCities.size())) % int(kTrades.size());
        const int form = (k / int(kCities.size() * kTrades.size())) % int(kForms.size());
        // There are 640 combinations of city, trade and form; from k = 640 on, the names repeat
        // with a round number.
        const int round = k / int(kCities.size() * kTrades.size() * kForms.size());
        QString name = QString::fromUtf8(kCities[size_t(city)]) + QString::fromUtf8(kTrades[size_t(trade)])
            + QString::fromUtf8(kForms[size_t(form)]);
        if (round > 0)
            name = QString::fromUtf8(kCities[size_t(city)]) + QStringLiteral("%1").arg(round + 1) + name.mid(2);
        // Contacts follow the loop index n rather than the Id, so each fill starts again at the
        // first person.
        const QString person = QString::fromUtf8(kPeople[size_t(n % int(kPeople.size()))]);
        // The area part runs from 021 to 030 by city; the local part multiplies the Id first, then
        // takes the remainder, then adds 60000000.
        const QString tel = QStringLiteral("0%1-%2").arg(21 + city).arg(60000000 + supplierId * 7919 % 39999999);
        // Name, LookId and AccName are cut to the lengths of their columns; Bank joins a bank, the
        // city and the word for branch.
        db.ExecSql(insertSupplier,
                   {DBParam(QStringLiteral("Name"), name.left(50)),
                    DBParam(QStringLiteral("LookId"), (QString::fromLatin1(kCityKeys[size_t(city)])
                                                       + QString::fromLatin1(kTradeKeys[size_t(trade)])
                                                       + QString::number(supplierId))
                                                          .left(20)),
                    DBParam(QStringLiteral("TaxId"), QStringLiteral("91310%1").arg(100000000 + supplierId)),
                    DBParam(QStringLiteral("LawMan"), QString::fromUtf8(kPeople[size_t((n + 3) % int(kPeople.size()))])),
                    DBParam(QStringLiteral("Bank"), QString::fromUtf8(kBanks[size_t(n % int(kBanks.size()))])
                                                         + QString::fromUtf8(kCities[size_t(city)]) + QStringLiteral("支行")),
                    DBParam(QStringLiteral("AccName"), name.left(30)),
                    DBParam(QStringLiteral("BankId"), QStringLiteral("6222%1").arg(qint64(1000000000) + supplierId * 37)),
                    DBParam(QStringLiteral("Linkman"), person),
                    DBParam(QStringLiteral("Mobile"), QStringLiteral("139%1").arg(10000000 + supplierId * 131 % 89999999)),
                    DBParam(QStringLiteral("Tel"), tel), DBParam(QStringLiteral("Fax"), tel + QStringLiteral("-8")),
                    DBParam(QStringLiteral("Addr"), QString::fromUtf8(kCities[size_t(city)])
                                                         + QStringLiteral("市工业路%1号").arg(supplierId)),
                    DBParam(QStringLiteral("Zip"), QStringLiteral("%1").arg(200000 + city * 10000 + n % 100)),
                    DBParam(QStringLiteral("Url"), QStringLiteral("http://www.supplier%1.example").arg(supplierId)),
                    DBParam(QStringLiteral("Email"), QStringLiteral("sales%1@supplier.example").arg(supplierId)),
                    DBParam(QStringLiteral("Supplies"), QString::fromUtf8(kTrades[size_t(trade)]) + QStringLiteral("类产品")),
                    DBParam(QStringLiteral("Credits"), credits[n % credits.size()]),
                    DBParam(QStringLiteral("Note"), QStringLiteral("示范供应商")), DBParam(QStringLiteral("Id"), supplierId)});

        // Every fourth supplier keeps one or two small files.
        if (n % 4 == 0) {
            // When n / 4 is even one file is written, when odd two: n 0 writes kDocs[0], n 4
            // writes kDocs[1] and kDocs[2], n 8 writes kDocs[2].
            for (int d = 0; d <= (n / 4) % 2; ++d) {
                const DemoDoc &doc = kDocs[size_t((n / 4 + d) % int(kDocs.size()))];
                const QDate date = firstDay.addDays(n + d);
                // DocData goes through the separate blob parameter list; the text parameters fill
                // the rest of the row.
                db.ExecSql(insertDoc,
                           {DBParam(QStringLiteral("dlId"), ++docId), DBParam(QStringLiteral("SupplierId"), supplierId),
                            DBParam(QStringLiteral("BizDate"), date.startOfDay()),
                            DBParam(QStringLiteral("Handman"), person), DBParam(QStringLiteral("DocName"), QString::fromUtf8(doc.Name)),
                            DBParam(QStringLiteral("dlNotes"), QStringLiteral("示范文档")),
                            DBParam(QStringLiteral("Billman"), QStringLiteral("sa")),
                            DBParam(QStringLiteral("BillTime"), QDateTime(date, QTime(9, 0)))},
                           {BlobParam(QStringLiteral("DocData"), QByteArray(doc.Text))});
            }
        }

        // Up to five goods lines each, spread over the goods.
        if (wares.isEmpty())
            continue;
        // The loop writes 1 to 5 lines following n % 5, but never more lines than there are wares.
        const int lines = qMin(int(wares.size()), 1 + n % 5);
        for (int k = 0; k < lines; ++k) {
            // The steps 7 and 13 spread successive suppliers and lines over the ware list.
            const int wareId = wares[(n * 7 + k * 13) % wares.size()];
            const double price = double((wareId * 37 + k * 11) % 9000 + 50) / 100.0;
            // TaxPrice is the price times 1.17 rounded to cents (1.61 gives 188.37, rounded to
            // 188, so 1.88). It is null on the third line, and the first line is marked as the
            // main supply.
            db.ExecSql(insertLine,
                       {DBParam(QStringLiteral("SupplierId"), supplierId), DBParam(QStringLiteral("WareId"), wareId),
                        DBParam(QStringLiteral("Price"), price),
                        DBParam(QStringLiteral("TaxPrice"), k % 3 == 2 ? QVariant() : QVariant(qRound(price * 117.0) / 100.0)),
                        DBParam(QStringLiteral("Notes"), k == 0 ? QStringLiteral("主供") : QString()),
                        DBParam(QStringLiteral("Id"), ++lineId)});
        }
    }
}
