/*
 * Appends demo sales regions and clients after whatever districts and clients are already stored.
 * Keys are made by counting up from the current maximum Id, and from the maximum SlfId for
 * districts, so every row is written with explicit keys that continue after the stored ones. The
 * district pass collects each city's Id and name, and the client pass then cycles through that
 * list, so the districts have to be written first.
 */
#include "maintenance/DemoParts.h"

#include "data/Database.h"
#include "data/MemDataSet.h"

#include <QStringList>

namespace {

// Largest value of column in table, or 0 when the query gives no row. The column and table names
// are pasted into the SQL text, not bound as parameters.
int maxValue(TDatabase &db, const QString &column, const QString &table)
{
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select max(%1) from %2").arg(column, table), {}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

struct DemoRegion {
    const char *name;
    QList<const char *> cities;
};

// Four regions holding eight cities in all. The client loop takes the cities in this order.
const QList<DemoRegion> kRegions{{"华东", {"上海", "杭州", "南京"}},
                                  {"华南", {"广州", "深圳"}},
                                  {"华北", {"北京", "天津"}},
                                  {"西南", {"成都"}}};

const char *const kClientTrades[] = {"贸易", "电子", "机械", "五金", "建材", "化工", "食品", "科技"};
const char *const kSuffixes[] = {"有限公司", "股份有限公司", "商行", "经营部"};

} // namespace

// A small district tree (regions holding cities) appended after the stored
// districts, and scale x 20 clients spread over the cities; every seventh
// client has no district.
void FillClientDemo(TDatabase &db, int scale)
{
    int id = maxValue(db, QStringLiteral("Id"), QStringLiteral("districts"));
    int slf = maxValue(db, QStringLiteral("SlfId"), QStringLiteral("districts"));
    const QString insertDistrict = QStringLiteral(
        "insert into districts(Code, Name, [Note], SlfId, PrtId, Id)values(:Code, :Name, :Note, :SlfId, :PrtId, :Id)");
    QList<QPair<int, QString>> cities; // Id, name
    for (const DemoRegion &region : kRegions) {
        // Each region is a root (PrtId 0) whose Code is its own SlfId followed by a dot. With a
        // stored maximum SlfId of 10, the first region gets SlfId 11 and Code "11.", its cities
        // get 12 to 14 with Codes "11.12." to "11.14.", and the next region gets 15.
        const int regionSlf = ++slf;
        const QString regionCode = QStringLiteral("%1.").arg(regionSlf);
        db.ExecSql(insertDistrict, {DBParam(QStringLiteral("Code"), regionCode),
                                    DBParam(QStringLiteral("Name"), QString::fromUtf8(region.name)),
                                    DBParam(QStringLiteral("Note"), QStringLiteral("示范区域")),
                                    DBParam(QStringLiteral("SlfId"), regionSlf), DBParam(QStringLiteral("PrtId"), 0),
                                    DBParam(QStringLiteral("Id"), ++id)});
        for (const char *city : region.cities) {
            ++slf;
            db.ExecSql(insertDistrict, {DBParam(QStringLiteral("Code"), QStringLiteral("%1%2.").arg(regionCode).arg(slf)),
                                        DBParam(QStringLiteral("Name"), QString::fromUtf8(city)),
                                        DBParam(QStringLiteral("Note"), QStringLiteral("示范区域")),
                                        DBParam(QStringLiteral("SlfId"), slf),
                                        DBParam(QStringLiteral("PrtId"), regionSlf), DBParam(QStringLiteral("Id"), ++id)});
            // Only cities are collected, so clients are attached to the lowest level and never to
            // a region.
            cities << qMakePair(id, QString::fromUtf8(city));
        }
    }

    id = maxValue(db, QStringLiteral("Id"), QStringLiteral("client"));
    // A scale below 1 still gives 20 clients.
    const int count = 20 * qMax(1, scale);
    for (int i = 0; i < count; ++i) {
        const auto &[cityId, cityName] = cities[i % cities.size()];
        // Clients 6, 13, 20 and so on (i % 7 == 6) get a null DistrictId.
        const bool withDistrict = i % 7 != 6;
        // The trade changes with every client and the suffix every eight clients, and from i = 32
        // on the number i / 32 is appended, so names stay distinct. For example, i = 33 gives city
        // 1 and trade 1, suffix (33 / 8) % 4 = 0 and the number 1, which makes 杭州电子有限公司1.
        const QString name = cityName + QString::fromUtf8(kClientTrades[i % 8]) + QString::fromUtf8(kSuffixes[(i / 8) % 4])
            + (i >= 32 ? QString::number(i / 32) : QString());
        ++id;
        // Every contact field is derived from the new Id (LookId KH<Id>, and phone, tax and bank
        // numbers offset from a base), so they repeat only if Ids do. The fax keeps only the last
        // four digits of the Id.
        db.ExecSql(QStringLiteral("insert into Client(Name,LookId,TaxId, LawMan,Bank,BankId,Linkman,Tel,Fax,Addr,Zip,Url,"
                                  "Email,[Note],DistrictId,Id)values(:Name,:LookId,:TaxId,:LawMan,:Bank,:BankId,:Linkman,"
                                  ":Tel,:Fax,:Addr,:Zip,:Url,:Email,:Note,:DistrictId,:Id)"),
                   {DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("LookId"), QStringLiteral("KH%1").arg(id)),
                    DBParam(QStringLiteral("TaxId"), QStringLiteral("91%1").arg(330100000000 + id)),
                    DBParam(QStringLiteral("LawMan"), QStringLiteral("法人%1").arg(id)),
                    DBParam(QStringLiteral("Bank"), i % 2 ? QStringLiteral("工商银行") : QStringLiteral("建设银行")),
                    DBParam(QStringLiteral("BankId"), QStringLiteral("6222%1").arg(10000000 + id)),
                    DBParam(QStringLiteral("Linkman"), QStringLiteral("联系人%1").arg(id)),
                    DBParam(QStringLiteral("Tel"), QStringLiteral("139%1").arg(10000000 + id)),
                    DBParam(QStringLiteral("Fax"), QStringLiteral("0571-8700%1").arg(id % 10000, 4, 10, QLatin1Char('0'))),
                    DBParam(QStringLiteral("Addr"), cityName + QStringLiteral("市工业路%1号").arg(i + 1)),
                    DBParam(QStringLiteral("Zip"), QStringLiteral("310000")),
                    DBParam(QStringLiteral("Url"), QString()),
                    DBParam(QStringLiteral("Email"), QStringLiteral("kh%1@example.com").arg(id)),
                    DBParam(QStringLiteral("Note"), QStringLiteral("示范客户")),
                    DBParam(QStringLiteral("DistrictId"), withDistrict ? QVariant(cityId) : QVariant()),
                    DBParam(QStringLiteral("Id"), id)});
    }
}
