/*
 * Fills the goods table, and the goods catalogue only when none is stored. The catalogue is
 * written as a tree of wareclass rows linked by SlfId/PrtId with path-like Codes. The goods are
 * then spread over the leaves, taken from that new tree or from the stored catalogues. Every goods
 * attribute is computed from the goods' position n after the stored maximum Id, with no
 * randomness, so the same scale and starting Id always give the same rows.
 */
#include "maintenance/DemoParts.h"

#include "data/Database.h"
#include "data/MemDataSet.h"

#include <QStringList>
#include <array>

namespace {

// Returns the first column of the first row, or a null QVariant when there is no row.
QVariant firstValue(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    return ds.IsEmpty() ? QVariant() : ds.ValueAt(0, 0);
}

// Three levels: 8 groups, 4 kinds in each, 3 sorts in each kind.
const std::array<const char *, 8> kGroups = {"紧固件", "五金工具", "电气元件", "管件阀门",
                                             "劳保用品", "办公用品", "包装材料", "化工原料"};
const std::array<const char *, 4> kKinds = {"标准件", "常用件", "进口件", "定制件"};
const std::array<const char *, 3> kSorts = {"甲类", "乙类", "丙类"};

// Adds the tree after any stored catalogues: SlfId continues the pre-order
// positions, PrtId is the parent's SlfId and Code the parent's code followed
// by "<SlfId>.". Returns the Ids of the lowest level.
QList<int> addCatalogue(TDatabase &db)
{
    int id = VariantToInt(firstValue(db, QStringLiteral("select max(Id) from wareclass")));
    int slf = VariantToInt(firstValue(db, QStringLiteral("select max(SlfId) from wareclass")));
    QList<int> leaves;
    const QString insert = QStringLiteral("insert into wareclass(Code, Name, [Note], SlfId, PrtId, Id)"
                                          "values(:Code, :Name, :Note, :SlfId, :PrtId, :Id)");
    // Writes one node under the given parent and returns its Code and SlfId. Id and SlfId are
    // shared counters, so they advance together and each node gets the next value of both in
    // pre-order.
    const auto add = [&](const QString &name, const QString &parentCode, int parentSlf) {
        ++id;
        ++slf;
        const QString code = parentCode + QStringLiteral("%1.").arg(slf);
        db.ExecSql(insert, {DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Name"), name),
                            DBParam(QStringLiteral("Note"), QStringLiteral("示范分类")),
                            DBParam(QStringLiteral("SlfId"), slf), DBParam(QStringLiteral("PrtId"), parentSlf),
                            DBParam(QStringLiteral("Id"), id)});
        return std::pair{code, slf};
    };
    for (const char *group : kGroups) {
        const QString groupName = QString::fromUtf8(group);
        // Groups are roots with PrtId 0 and an empty parent code. Starting from an empty table,
        // the first group is SlfId 1 with Code "1.", its first kind is SlfId 2 with Code "1.2.",
        // and that kind's sorts are SlfId 3 to 5 with Codes "1.2.3." to "1.2.5."; the next kind is
        // 6.
        const auto [groupCode, groupSlf] = add(groupName, QString(), 0);
        for (const char *kind : kKinds) {
            const auto [kindCode, kindSlf] = add(groupName.left(2) + QString::fromUtf8(kind), groupCode, groupSlf);
            for (const char *sort : kSorts) {
                add(QString::fromUtf8(kind).left(2) + QString::fromUtf8(sort), kindCode, kindSlf);
                // add has just advanced id, so this records the Id of the sort just written. 8 x 4
                // x 3 gives 96 leaves among 136 nodes.
                leaves << id;
            }
        }
    }
    return leaves;
}

QList<int> storedLeaves(TDatabase &db)
{
    // Catalogues nobody is the parent of.
    TMemDataSet ds;
    // Relies on PrtId holding the parent's SlfId, as addCatalogue writes it. On an empty table the
    // list is empty, and that makes the caller build the tree.
    db.OpenQuery(QStringLiteral("select Id from wareclass c where not exists "
                                "(select 1 from wareclass p where p.PrtId=c.SlfId) order by Id"),
                 {}, ds);
    QList<int> ids;
    for (int i = 0; i < ds.RecordCount(); ++i)
        ids << VariantToInt(ds.ValueAt(i, 0));
    return ids;
}

// Each key array is paired by index with the name array of the same length and supplies the latin
// letters of LookId.
const std::array<const char *, 12> kMaterials = {"不锈钢", "碳钢", "铜", "铝合金", "尼龙", "镀锌",
                                                 "黄铜", "合金钢", "塑料", "橡胶", "陶瓷", "钛合金"};
const std::array<const char *, 12> kMaterialKeys = {"bxg", "tg", "t", "lhj", "nl", "dx",
                                                    "ht", "hjg", "sl", "xj", "tc", "thj"};
const std::array<const char *, 10> kShapes = {"六角", "圆头", "沉头", "平头", "十字", "内六角", "方头", "法兰", "蝶形", "滚花"};
const std::array<const char *, 10> kShapeKeys = {"lj", "yt", "ct", "pt", "sz", "nlj", "ft", "fl", "dx", "gh"};
const std::array<const char *, 10> kItems = {"螺栓", "螺母", "垫圈", "螺钉", "铆钉", "销", "卡箍", "接头", "阀门", "开关"};
const std::array<const char *, 10> kItemKeys = {"ls", "lm", "dq", "ld", "md", "x", "kg", "jt", "fm", "kg"};
const std::array<const char *, 6> kBrands = {"恒达", "金鼎", "华丰", "永固", "东明", "博力"};
const std::array<const char *, 5> kPackages = {"盒装", "袋装", "箱装", "散装", "托盘"};
const std::array<const char *, 6> kUnits = {"个", "只", "套", "盒", "米", "公斤"};

const QString kInsert = QStringLiteral(
    "insert into ware(Id, ClassId, Code, Name, LookId, PartNo, Brand, Package, Barcode, Unit, [Note], InPrice, "
    "OutPrice, CostPrice, MinQty, MaxQty, Location) values (:Id, :ClassId, :Code, :Name, :LookId, :PartNo, :Brand, "
    ":Package, :Barcode, :Unit, :Note, :InPrice, :OutPrice, :CostPrice, :MinQty, :MaxQty, :Location)");

} // namespace

// Scale x 1,000 goods (scale 300 gives 300,000), spread over the lowest
// catalogue level, one in twenty without a catalogue. The catalogue tree is
// added only to a database without one; otherwise the goods go into the
// stored lowest catalogues. Every row goes through the one prepared insert
// (cached by the engine) inside the caller's transaction.
void FillGoodsDemo(TDatabase &db, int scale)
{
    // Any stored catalogue suppresses the demo tree. When it is built, addCatalogue always returns
    // 96 leaves.
    QList<int> leaves = storedLeaves(db);
    if (leaves.isEmpty())
        leaves = addCatalogue(db);

    const int first = VariantToInt(firstValue(db, QStringLiteral("select max(Id) from ware"))) + 1;
    const int count = scale * 1000;
    for (int id = first; id < first + count; ++id) {
        // The indices use different strides so that names vary: the material changes with every
        // goods, the item every 3 and the shape every 7. n = 0 gives 不锈钢六角螺栓; n = 21 gives
        // material 9, shape 3 and item 7, which is 橡胶平头接头.
        const int n = id - first;
        const int m = n % int(kMaterials.size());
        const int s = (n / 7) % int(kShapes.size());
        const int k = (n / 3) % int(kItems.size());
        // Prices run in steps of 0.05 from 0.05 to 200.00, because (n * 37) % 4000 is 0 to 3999.
        // For example, n = 1 gives 0.05 x 38 = 1.90.
        const double price = 0.05 * (1 + (n * 37) % 4000);
        // The Code pads the Id to at least six digits. Five consecutive goods share a leaf.
        // CostPrice is null for every fourth goods, and MinQty and MaxQty are null for every
        // third, otherwise 10 to 50 and 500 to 2500. Location is shelf A to H and row 01 to 30.
        db.ExecSql(
            kInsert,
            {DBParam(QStringLiteral("Id"), id),
             DBParam(QStringLiteral("ClassId"), n % 20 == 19 ? QVariant() : QVariant(leaves[(n / 5) % leaves.size()])),
             DBParam(QStringLiteral("Code"), QStringLiteral("W%1").arg(id, 6, 10, QLatin1Char('0'))),
             DBParam(QStringLiteral("Name"), QString::fromUtf8(kMaterials[size_t(m)]) + QString::fromUtf8(kShapes[size_t(s)])
                                                 + QString::fromUtf8(kItems[size_t(k)])),
             DBParam(QStringLiteral("LookId"), QString::fromLatin1(kMaterialKeys[size_t(m)]) + QString::fromLatin1(kShapeKeys[size_t(s)])
                                                   + QString::fromLatin1(kItemKeys[size_t(k)]) + QString::number(n % 100)),
             DBParam(QStringLiteral("PartNo"), QStringLiteral("M%1x%2").arg(3 + n % 22).arg(10 + 5 * (n % 40))),
             DBParam(QStringLiteral("Brand"), QString::fromUtf8(kBrands[size_t(n % int(kBrands.size()))])),
             DBParam(QStringLiteral("Package"), QString::fromUtf8(kPackages[size_t(n % int(kPackages.size()))])),
             DBParam(QStringLiteral("Barcode"), QStringLiteral("69%1").arg(qint64(10000000000LL) + id)),
             DBParam(QStringLiteral("Unit"), QString::fromUtf8(kUnits[size_t(n % int(kUnits.size()))])),
             DBParam(QStringLiteral("Note"), n % 9 == 0 ? QStringLiteral("示范货品") : QString()),
             DBParam(QStringLiteral("InPrice"), price),
             DBParam(QStringLiteral("OutPrice"), price * 1.3),
             DBParam(QStringLiteral("CostPrice"), n % 4 == 0 ? QVariant() : QVariant(price * 0.98)),
             DBParam(QStringLiteral("MinQty"), n % 3 == 0 ? QVariant() : QVariant(double(10 * (1 + n % 5)))),
             DBParam(QStringLiteral("MaxQty"), n % 3 == 0 ? QVariant() : QVariant(double(500 * (1 + n % 5)))),
             DBParam(QStringLiteral("Location"),
                     QStringLiteral("%1-%2").arg(QChar(QLatin1Char(char('A' + n % 8)))).arg(1 + n % 30, 2, 10, QLatin1Char('0')))});
    }
}
