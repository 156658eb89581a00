#pragma once

#include "purchasing/shared/BillStore.h"
#include "purchasing/shared/SupplierBillSet.h"

#include <QList>
#include <QPair>

// An other payable: an amount owed to (direction 1, "增加") or taken off
// (-1, "减少") what the company owes a partner, for something other than
// goods. One row, no lines; Lines stays empty and exists only for the
// document machinery.
struct RShldout : RBillHead {
    int SupplierId = 0; // the partner owed; required
    int ItemId = 0;     // the kind of payable (shouldout_item); required
    int DeptId = 0;
    QString SupplierName;
    QString ItemName;
    QString DeptName;
    QVariant Fund;      // amount; required
    int Sign = 1;       // direction: 1 增加, -1 减少
    int HandmanId = 0;  // required (-1 or 0: none)
    QString HandmanName;
    QList<RBillLine> Lines;
};

struct TShldoutTraits {
    using Bill = RShldout;
    using Line = RBillLine;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RShldout &bill, TDBParameters &values);
    static void LineValues(const RBillLine &, TDBParameters &) {}
    static void ReadHeader(const TMemDataSet &ds, RShldout &bill);
    static void ReadLine(const BillStore::TLineReader &, int, RBillLine &) {}
};

// The conditions of the other-payables list; an empty field or an id below
// 1 is no condition. The names are kept for the finder.
class TShldoutWhere : public TSupplierBillWhere {
    Q_OBJECT
public:
    explicit TShldoutWhere(QObject *owner = nullptr);

    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *ItemIdFld;
    TField *ItemNameFld;
};

// Other payables (shouldout, numbers "YF", audit right 1025): the list the
// finder fills and, as class-level operations, the store. Any operator may
// change an unaudited document (the guard binds its own maker); the editor
// keeps others from deleting it. Nothing points at other payables, so
// nothing blocks a delete.
class TShldoutSet : public TBillListOf<TShldoutWhere, TSupplierBillSet>, public TBillStore<TShldoutTraits> {
    Q_OBJECT
public:
    explicit TShldoutSet(QObject *owner = nullptr);

    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *ItemIdFld;
    TField *ItemNameFld;
    TField *FundFld;
    TField *SignFld;
    TField *HandmanIdFld;
    TField *HandmanNameFld;
    TField *NoteFld;

    // Opens the documents that meet every condition of Where(), by Id;
    // returns the number of rows.
    int OpenWhere();

    // The text of a direction: "增加" for 1, "减少" for -1.
    static QString SignText(int sign);
    // The variables of the printed document (template 1006), the partner's
    // details read afresh.
    static QList<QPair<QString, QString>> PrintValues(const RShldout &bill);
};
