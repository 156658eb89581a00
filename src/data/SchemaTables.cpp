// The tables of the system. Later subsystems append theirs in creation
// order; a new column or table needs no migration step of its own (missing
// ones are added in place), a changed one does (see Schema.cpp).
#include "data/SchemaParts.h"

#include "data/KeyValue.h"
#include "data/Labels.h"

using namespace schema;

QVariantMap schema::Row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

namespace {

const auto row = schema::Row;

void addSettingsTables(QList<TTableDef> &t)
{
    t.append({QStringLiteral("keyvalue"),
              {Int(QStringLiteral("KeyId"), true), Text(QStringLiteral("Value"), 255), Memo(QStringLiteral("Vstr")),
               Int(QStringLiteral("Vint")), Float(QStringLiteral("Vfloat")), Bool(QStringLiteral("Vbool"))},
              {QStringLiteral("KeyId")},
              {},
              {},
              {row({{"KeyId", 6}, {"Value", QStringLiteral("2")}}),
               row({{"KeyId", 7}, {"Value", QStringLiteral("2")}}),
               row({{"KeyId", SettingKey::Labels}, {"Vstr", TLabels::InitialText()}, {"Vint", 0}, {"Vfloat", 0.0},
                    {"Vbool", false}})}});

    t.append({QStringLiteral("options"),
              {Int(QStringLiteral("Key"), true), Text(QStringLiteral("Label"), 50), Memo(QStringLiteral("List"))},
              {QStringLiteral("Key")},
              {},
              {},
              {row({{"Key", 0}, {"Label", QString()}, {"List", QStringLiteral("个\r\n件\r\n台\r\n套\r\n箱\r\n包\r\n公斤\r\n吨\r\n米\r\n升")}}),
               row({{"Key", 1}, {"Label", QString()}, {"List", QStringLiteral("Φ\r\n±\r\n×\r\n÷\r\n°\r\n≤\r\n≥\r\n㎡\r\n㎏\r\n℃")}}),
               row({{"Key", 2}, {"Label", QString()}, {"List", QStringLiteral("优\r\n良\r\n中\r\n差")}}),
               row({{"Key", 3}, {"Label", QString()}, {"List", QStringLiteral("现金\r\n支票\r\n电汇\r\n银行承兑汇票\r\n月结")}})}});
}

void addShellTables(QList<TTableDef> &t)
{
    t.append({QStringLiteral("operator"),
              {Text(QStringLiteral("LoginId"), 50, true), Text(QStringLiteral("Password"), 255),
               Text(QStringLiteral("Name"), 50), Text(QStringLiteral("Contact"), 100), Text(QStringLiteral("Note"), 255),
               Memo(QStringLiteral("Rights")), Int(QStringLiteral("EmployeeId")), Memo(QStringLiteral("Menus")),
               Memo(QStringLiteral("Houses"))},
              {QStringLiteral("LoginId")},
              {},
              {},
              {row({{"LoginId", QStringLiteral("sa")}, {"Password", QString()}, {"Name", QStringLiteral("系统管理员")},
                    {"Rights", QString()}})}});

    t.append({QStringLiteral("Company"),
              {Int(QStringLiteral("Id"), true), Text(QStringLiteral("CompanyName"), 100), Text(QStringLiteral("Manager"), 50),
               Text(QStringLiteral("Tel"), 50), Text(QStringLiteral("Fax"), 50), Text(QStringLiteral("Address"), 200),
               Text(QStringLiteral("Zip"), 20), Memo(QStringLiteral("Profile")), Bool(QStringLiteral("Updated"))},
              {QStringLiteral("Id")},
              {},
              {},
              {}});
}

void addScreenTables(QList<TTableDef> &t)
{
    // Grid layouts: F02 = layout id, F06 = layout text.
    t.append({QStringLiteral("syscols"),
              {Int(QStringLiteral("F02"), true), Memo(QStringLiteral("F06"))},
              {QStringLiteral("F02")},
              {},
              {},
              {}});
}

void addReportTables(QList<TTableDef> &t)
{
    t.append({QStringLiteral("report"),
              {Int(QStringLiteral("Id"), true), Int(QStringLiteral("GrpId")), Text(QStringLiteral("Title"), 100),
               Blob(QStringLiteral("Fr3File"))},
              {QStringLiteral("Id")},
              {},
              {{{QStringLiteral("GrpId")}, false}},
              {}});
}

void addMaintenanceTables(QList<TTableDef> &t)
{
    t.append({QStringLiteral("backup"),
              {Int(QStringLiteral("TypeId")), Text(QStringLiteral("BackDir"), 255)},
              {},
              {},
              {},
              {row({{"TypeId", 0}, {"BackDir", QString()}})}});

    t.append({QStringLiteral("link"),
              {Serial(QStringLiteral("Id")), Int(QStringLiteral("GroupId")), Text(QStringLiteral("Title"), 100),
               Text(QStringLiteral("lpFile"), 255), Text(QStringLiteral("lpParameters"), 255),
               Text(QStringLiteral("Note"), 255)},
              {QStringLiteral("Id")},
              {},
              {},
              {}});
}

} // namespace

// 2: the document headers' Version, the guard against saving a stale copy.
// 3: the captions of the labels (key 37) in databases made without them.
// 4: the arrival lines' covering index for order tracking.
// 5: payment, payment lines and other payables; the supplier-and-date
//    indexes the payables statement reads by.
// 6: the purchase summary's own right, given to the holders of the arrival
//    report right.
// 7: the id counters (idcounter), started past every id stored or named.
// 8: one inspection line and one invoice line per arrival line (unique
//    indexes, made once no arrival line is covered twice).
// 9: the match decision recorded on the invoice; the invoice match list's
//    own right.
// 10: the supplier scorecard's own right, given to the holders of the
//    purchase summary right.
int SchemaVersion() { return 10; }

const QList<TTableDef> &SchemaTables()
{
    static const QList<TTableDef> tables = [] {
        QList<TTableDef> t;
        addSettingsTables(t);
        addShellTables(t);
        addScreenTables(t);
        addReportTables(t);
        addMaintenanceTables(t);
        AddMasterTables(t);
        AddPurchasingTables(t);
        return t;
    }();
    return tables;
}
