// Master data: the organisation lists, goods with their catalogue,
// suppliers with their files and goods, clients with their districts.
#include "data/SchemaParts.h"

namespace schema {

namespace {

// Id, Name and a remark: the shape of most small lists.
TTableDef nameNoteTable(const char *table, int nameSize, int noteSize)
{
    // Id is not null and is the only key, with no foreign keys, indexes or seeds. Name and Note
    // take the given sizes; fn_bank, for example, gets varchar(30) and varchar(50).
    return {S(table), {Int(S("Id"), true), Text(S("Name"), nameSize), Text(S("Note"), noteSize)}, {S("Id")}, {}, {}, {}};
}

// These tables have no foreign keys and come first, because later tables point at employee and
// departments.
void addOrganisationTables(QList<TTableDef> &t)
{
    t.append({S("employee"),
              {Int(S("Id"), true), Text(S("Name"), 30), Text(S("Sex"), 2), Text(S("Tel"), 30), Text(S("Addr"), 50),
               Memo(S("Note"))},
              {S("Id")},
              {},
              {},
              {}});
    t.append({S("departments"),
              {Int(S("Id"), true), Text(S("Name"), 20), Text(S("Mgr"), 30), Text(S("Tel"), 50), Text(S("Addr"), 50),
               Text(S("Note"), 50)},
              {S("Id")},
              {},
              {},
              {}});
    t.append(nameNoteTable("fn_bank", 30, 50));
    // unit stores a Rate and keeps its remark in NoteX, so it does not fit the shape nameNoteTable
    // builds.
    t.append({S("unit"), {Int(S("Id"), true), Text(S("Name"), 30), Float(S("Rate")), Text(S("NoteX"), 50)}, {S("Id")}, {}, {}, {}});
    t.append({S("warehouse"),
              {Int(S("Id"), true), Text(S("Name"), 20), Text(S("Mgr"), 30), Text(S("Tel"), 50), Text(S("Note"), 50)},
              {S("Id")},
              {},
              {},
              {}});
    // Plan and order types allow remarks of up to 250 characters.
    t.append(nameNoteTable("buplantype", 30, 250));
    t.append(nameNoteTable("buordertype", 30, 250));
    // Arrival types come with the database; Sign multiplies every sum over
    // arrivals, so a return reduces what was received.
    t.append({S("buytype"),
              {Int(S("Id"), true), Text(S("Name"), 20), Int(S("Sign"))},
              {S("Id")},
              {},
              {},
              {Row({{"Id", 1}, {"Name", QStringLiteral("采购进货")}, {"Sign", 1}}),
               Row({{"Id", 2}, {"Name", QStringLiteral("采购退货")}, {"Sign", -1}})}});
    // The item list that other payables refer to.
    t.append(nameNoteTable("shouldout_item", 30, 50));
}

// costing comes before ware, whose CostId refers to it. wareclass points at employee, which
// addOrganisationTables has already appended by the time this runs.
void addGoodsTables(QList<TTableDef> &t)
{
    // Costing methods belong to the warehouse side; goods only point at them.
    t.append({S("costing"), {Int(S("Id"), true), Text(S("Name"), 50)}, {S("Id")}, {}, {}, {}});

    // Code is the dotted path, nulled for all rows at the start of every
    // save, so the unique index never collides while the tree is renumbered.
    t.append({S("wareclass"),
              {Int(S("Id"), true), Text(S("Code"), 250), Text(S("Name"), 30), Text(S("Note"), 50), Int(S("SlfId")),
               Int(S("PrtId")), Int(S("BuymanId"))},
              {S("Id")},
              {fk("BuymanId", "employee")},
              {index("Code", true), index("SlfId")},
              {}});

    // ware follows wareclass and costing, the tables its keys reference. Code, Name, LookId and
    // Barcode each get a plain, non-unique index.
    t.append({S("ware"),
              {Int(S("Id"), true),       Int(S("ClassId")),        Text(S("Code"), 30),      Text(S("Name"), 30),
               Text(S("LookId"), 30),    Text(S("PartNo"), 200),   Text(S("Brand"), 30),     Text(S("Package"), 30),
               Text(S("Barcode"), 30),   Text(S("Unit"), 30),      Text(S("S08"), 50),       Text(S("S09"), 50),
               Text(S("S10"), 50),       Text(S("S11"), 50),       Float(S("F01")),          Float(S("F02")),
               Float(S("F03")),          Float(S("F04")),          Float(S("F05")),          Text(S("Note"), 50),
               Float(S("CostPrice")),    Float(S("InnerPrice")),   Float(S("SalePrice1")),   Float(S("SalePrice2")),
               Float(S("SalePrice3")),   Int(S("ProfitRate")),     Float(S("InPrice")),      Float(S("OutPrice")),
               Float(S("MinQty")),       Float(S("MaxQty")),       Text(S("Location"), 50),  Int(S("CostId"))},
              {S("Id")},
              {fk("ClassId", "wareclass"), fk("CostId", "costing")},
              // The goods list's order, so opening all goods needs no sort.
              {{{S("ClassId"), S("Name"), S("PartNo"), S("Brand"), S("Package"), S("Unit")}, false},
               index("Code"), index("Name"), index("LookId"), index("Barcode")},
              {}});
}

void addSupplierTables(QList<TTableDef> &t)
{
    // supplier refers to no other table; Name and LookId each get a plain index.
    t.append({S("supplier"),
              {Int(S("Id"), true),     Text(S("Name"), 50),    Text(S("LookId"), 20),  Text(S("Linkman"), 30),
               Text(S("Mobile"), 50),  Text(S("Tel"), 50),     Text(S("Fax"), 50),     Text(S("Addr"), 50),
               Text(S("Zip"), 6),      Text(S("Url"), 50),     Text(S("Email"), 50),   Text(S("Lawman"), 20),
               Text(S("TaxId"), 30),   Text(S("Bank"), 50),    Text(S("AccName"), 30), Text(S("BankId"), 30),
               Text(S("Supplies"), 50), Text(S("Credits"), 30), Memo(S("Note"))},
              {S("Id")},
              {},
              {index("Name"), index("LookId")},
              {}});
    // A supplier's files, keyed by dlId, with the document itself stored as a blob in DocData.
    t.append({S("supplierdocs"),
              {Int(S("dlId"), true), Int(S("SupplierId")), Date(S("BizDate")), Text(S("Handman"), 50),
               Text(S("DocName"), 50), Blob(S("DocData")), Memo(S("dlNotes")), Text(S("Billman"), 50),
               Date(S("BillTime"))},
              {S("dlId")},
              {fk("SupplierId", "supplier")},
              {index("SupplierId")},
              {}});
    // suppwares links supplier and ware, so it must be appended after addGoodsTables has added
    // ware.
    t.append({S("suppwares"),
              {Int(S("Id"), true), Int(S("SupplierId")), Int(S("WareId")), Float(S("Price")), Float(S("TaxPrice")),
               Text(S("Notes"), 250)},
              {S("Id")},
              {fk("SupplierId", "supplier"), fk("WareId", "ware")},
              {index("SupplierId"), index("WareId")},
              {}});
}

void addClientTables(QList<TTableDef> &t)
{
    // districts has the same Code, SlfId and PrtId columns as wareclass and the same unique Code
    // index and plain SlfId index.
    t.append({S("districts"),
              {Int(S("Id"), true), Text(S("Code"), 250), Text(S("Name"), 50), Text(S("Note"), 50), Int(S("SlfId")),
               Int(S("PrtId"))},
              {S("Id")},
              {},
              {index("Code", true), index("SlfId")},
              {}});
    // client comes after districts, the table its DistrictId refers to.
    t.append({S("client"),
              {Int(S("Id"), true),    Text(S("Name"), 50),   Text(S("LookId"), 20), Text(S("Linkman"), 30),
               Text(S("Tel"), 50),    Text(S("Fax"), 50),    Text(S("Addr"), 50),   Text(S("Zip"), 6),
               Text(S("Url"), 50),    Text(S("Email"), 50),  Text(S("Lawman"), 20), Text(S("TaxId"), 30),
               Text(S("Bank"), 50),   Text(S("BankId"), 30), Memo(S("Note")),       Int(S("DistrictId"))},
              {S("Id")},
              {fk("DistrictId", "districts")},
              {index("DistrictId")},
              {}});
}

} // namespace

// The call order is the creation order: organisation lists before goods, since wareclass refers to
// employee, and goods before suppliers, since suppwares refers to ware.
void AddMasterTables(QList<TTableDef> &t)
{
    addOrganisationTables(t);
    addGoodsTables(t);
    addSupplierTables(t);
    addClientTables(t);
}

} // namespace schema
