#pragma once

#include "data/FilterExpr.h"
#include "data/RecordSet.h"

#include <QVariant>
#include <array>

struct RWareCata;
class TBackgroundRead;
class TWareWhere;

// One goods item as it travels between screens. A cleared record (the
// default) has Id 0 and null prices, number slots and catalogue; a new goods
// item starts from one.
struct RWare {
    int Id = 0;
    QVariant ClassId; // null: unclassified
    QString CataCode;
    QString CataName;
    QString CataPath;
    QString Code;
    QString Name;
    QString LookId;
    QString PartNo;
    QString Brand;
    QString Package;
    QString Barcode;
    QString Unit;
    QVariant CostPrice;
    QVariant InnerPrice;
    QVariant SalePrice1;
    QVariant SalePrice2;
    QVariant SalePrice3;
    QVariant ProfitRate;
    QString S08;
    QString S09;
    QString S10;
    QString S11;
    QVariant F01;
    QVariant F02;
    QVariant F03;
    QVariant F04;
    QVariant F05;
    QString Note;
    QString Location;
    QVariant MinQty;
    QVariant MaxQty;
    QVariant InPrice;
    QVariant OutPrice;
    QVariant CostId;
    QString CostName;

    void Clear() { *this = RWare(); }
};

// The goods rows of one query (table ware with its catalogue and costing
// method), with the in-memory filters of the goods screens and the class
// operations that store goods.
class TWareSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TWareSet(QObject *owner = nullptr);
    ~TWareSet() override;

    TField *IdFld;
    TField *ClassIdFld;
    TField *CatacodeFld;
    TField *CataNameFld;
    TField *CataPathFld;
    TField *CodeFld;
    TField *NameFld;
    TField *LookIdFld;
    TField *PartNoFld;
    TField *BrandFld;
    TField *PackageFld;
    TField *BarcodeFld;
    TField *UnitFld;
    TField *S08Fld;
    TField *S09Fld;
    TField *S10Fld;
    TField *S11Fld;
    TField *F01Fld;
    TField *F02Fld;
    TField *F03Fld;
    TField *F04Fld;
    TField *F05Fld;
    TField *NoteFld;
    TField *CostPriceFld;
    TField *InnerPriceFld;
    TField *SalePrice1Fld;
    TField *SalePrice2Fld;
    TField *SalePrice3Fld;
    TField *ProfitRateFld;
    TField *InPriceFld;
    TField *OutPriceFld;
    TField *MinQtyFld;
    TField *MaxQtyFld;
    TField *CostIdFld;
    TField *CostNameFld;
    TField *LocationFld;

    // The conditions OpenWhere reads; owned by the set.
    TWareWhere *Where() const { return where_; }

    // Opens the goods that match Where (all goods when it is empty), ordered
    // by catalogue, name, part number, brand, packing and unit.
    int OpenWhere();
    // The same read without holding up the screen (TBackgroundRead): the
    // rows arrive when Read sends Finished. False when Read is busy.
    bool OpenWhereInBackground(TBackgroundRead &read);
    // How many goods there are, the cheap way (a large list is read in the
    // background).
    static int GoodsCount();
    // Set by a screen that keeps its rows between openings: every read of
    // all goods first notes the tables' change marker (on the server a scan
    // of the goods, about 60 ms at 300,000), which KeepRows needs.
    bool KeepsRows = false;
    // Keeps the rows of all goods, read by OpenWhere or in the background,
    // when the list closes (KeptRows), while the goods tables are as they
    // were read; the set is left closed. Nothing for other rows.
    void KeepRows();
    // Opens all goods from the rows kept at the last close when the goods
    // tables did not change since they were read; false (nothing opened)
    // otherwise, or when Where holds a condition.
    bool ReopenKept();
    // Opens one goods item; true when it exists. Id -1 gives an empty set
    // with every field (importers fill it).
    bool OpenById(int id);

    // The current row as a record (a cleared one when there is none).
    void ReadRow(RWare &ware) const;
    RWare ReadRow() const;
    // The record into the rows: the row with its Id is edited, or one is
    // appended; then posted. Only the in-memory rows change.
    void WriteRow(const RWare &ware);

    // In-memory filter on the catalogue: "sys-all" or empty removes it,
    // "sys-classed" keeps the classified goods, "sys-nulled" the
    // unclassified ones, any other code the goods of that catalogue and of
    // every catalogue below it.
    void FilterByCata(const QString &code);

    // The five stored filter parts; each write re-applies their conjunction
    // while the set is open. ClassId takes the codes of FilterByCata; the
    // others keep the rows whose field contains the text. Empty clears a part.
    void SetClassId(const QString &code) { setPart(PartClassId, code); }
    void SetLookId(const QString &text) { setPart(PartLookId, text); }
    void SetWareName(const QString &text) { setPart(PartName, text); }
    void SetPartNo(const QString &text) { setPart(PartPartNo, text); }
    void SetWareCode(const QString &text) { setPart(PartCode, text); }

    // Posts the condition row and keeps, in memory, the rows that match it
    // (the conditions of OpenWhere plus the storage location); no condition
    // switches filtering off.
    void FilterByWhere(TWareWhere *where);

    // Moves the current goods item to a catalogue (none when its Id <= 0)
    // in the database and then in the row.
    bool ChangeCata(const RWareCata &cata);

    // Price statistics of the current goods item over the sales lines. The
    // sales side is not part of this system, so there are no sales lines:
    // they read 0 without a query.
    double LowestInPrice() const;
    double HighestInPrice() const;
    double AvgInPrice() const;
    double LastInPrice() const;

    // Updates (Id > 0) or inserts (Id 0, the new Id written back) one goods
    // item; a ClassId not above 0 is stored as null. True when one row was
    // written.
    static bool SaveWare(RWare &ware);
    // True when one row was deleted; a refusal of the database (the goods
    // item is in use) is thrown.
    static bool DeleteWare(int id);
    static bool LoadWare(int id, RWare &ware);

    // The names the master lists work with (master/MasterList.h).
    RWare Current() const { return ReadRow(); }
    bool Save(RWare &ware) { return SaveWare(ware); }
    bool Delete(int id) { return DeleteWare(id); }

    // Puts every goods item of catalogue From (the unclassified goods when
    // From.Id <= 0) into catalogue To (none when To.Id <= 0); rows changed.
    static int MoveWares(const RWareCata &from, const RWareCata &to);
    // True when one row was changed.
    static bool SetWareCata(const QVariant &classId, int id);

    // The filter expression of the condition row, built on this set's fields
    // (null when no condition is set).
    TFilterExpr::Ptr WhereFilter(TWareWhere *where) const;

protected:
    // Applies Expr as the in-memory filter (null switches filtering off),
    // rebuilding the rows once.
    void ApplyFilter(TFilterExpr::Ptr expr);

private:
    enum Part { PartClassId, PartLookId, PartName, PartPartNo, PartCode, PartCount };
    void setPart(Part part, const QString &value);
    // OpenWhere's statement for the conditions of Where, with its parameters.
    QString whereSql(TDBParameters &params);
    // Before reading Sql: the change marker when Sql reads all goods.
    void markRead(const QString &sql, const TDBParameters &params);
    // The goods tables' change marker; empty without a connection or when
    // the database does not answer.
    static QString listMarker();
    TFilterExpr::Ptr cataFilter(const QString &code, bool byClassId) const;

    TWareWhere *where_;
    std::array<QString, PartCount> parts_;
    // The statement of all goods with the tables' change marker taken just
    // before it was read; empty after a read of anything else.
    QString markedSql_;
    QString marker_;
};
