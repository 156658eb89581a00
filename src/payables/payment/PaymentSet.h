#pragma once

#include "purchasing/shared/BillStore.h"
#include "purchasing/shared/SupplierBillSet.h"

#include <QList>
#include <QPair>

// One settlement line of a payment: what was paid (dlPayFund) and granted
// as discount (dlDisFund) on one arrival. The arrival is matched by its
// number (BuyCode); BuyId only shows its date, amount and buyer and opens
// it. Those three are read by join and stay empty when the arrival is gone.
struct RPaymentdl {
    int dlId = 0;  // below 1: not saved yet
    int MastId = 0;
    int BuyId = 0;
    QString BuyCode;
    QVariant BuyDate;  // the arrival's date, display only
    QString Buyman;    // the arrival's buyer, display only
    QVariant ShldFund; // the arrival's stored (unsigned) amount, display only
    QVariant dlPayFund;
    QVariant dlDisFund;
    QString dlNote;
};
using RPaymentdls = QList<RPaymentdl>;

// Money paid to a supplier (Sign 1, "增加": lowers what is owed) or received
// back from it (Sign -1, "减少": raises it): the settlement of arrivals (the
// lines), a prepayment tied to no arrival and other money. The total is
// never stored: PayFund + Prefund + OtherFund, an empty amount counting 0;
// discounts are not part of it.
struct RPayment : RBillHead {
    int SupplierId = 0; // required; -1 or 0: none
    QString SupplierName;
    int DeptId = 0;     // -1 or 0: none
    QString DeptName;
    QVariant Prefund;
    QVariant OtherFund;
    QVariant PayFund;   // sum of the lines' dlPayFund, written on every save
    QVariant DisFund;   // sum of the lines' dlDisFund, written on every save
    QVariant TotalFund; // computed on load and save
    int Sign = 1;       // 1 or -1; 0: not chosen
    int BankId = 0;     // the company's account used; required
    QString BankName;
    int HandmanId = 0;  // required
    QString HandmanName;
    RPaymentdls Lines;
};

struct TPaymentTraits {
    using Bill = RPayment;
    using Line = RPaymentdl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RPayment &bill, TDBParameters &values);
    static void LineValues(const RPaymentdl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, RPayment &bill);
    static void ReadLine(const BillStore::TLineReader &reader, int row, RPaymentdl &line);
};

// The conditions of the payment list; an empty field is no condition. The
// names are kept for the finder and not searched.
class TPaymentWhere : public TSupplierBillWhere
{
    Q_OBJECT
  public:
    explicit TPaymentWhere(QObject *owner = nullptr);

    TField *HandmanIdFld;
    TField *HandmanNameFld;
    TField *BankIdFld;
    TField *BankNameFld;
    TField *ChecksFld; // true: audited only, false: not audited only
};

// The payment list, and the store of payments (payment, paymentdl, numbers
// "FK", audit right 1026). Update and delete bind the payment's own maker,
// so the store refuses only audited or deleted payments; DeleteBill itself
// keeps a non-maker out. Nothing points at payment lines.
class TPaymentSet : public TBillListOf<TPaymentWhere, TSupplierBillSet>, public TBillStore<TPaymentTraits>
{
    Q_OBJECT
  public:
    explicit TPaymentSet(QObject *owner = nullptr);

    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *PrefundFld;
    TField *OtherFundFld;
    TField *PayFundFld;
    TField *DisFundFld;
    TField *TotalFundFld;
    TField *SignFld;
    TField *BankIdFld;
    TField *BankNameFld;
    TField *HandmanIdFld;
    TField *HandmanNameFld;
    TField *NoteFld;

    // Opens the payments that meet every condition of Where(), by date and
    // Id; returns the number of rows.
    int OpenWhere();

    // Sets PayFund and DisFund from the lines and saves as every document
    // does; TotalFund follows. Lines may be absent (a pure prepayment).
    static bool SaveBill(RPayment &bill, QString &message);
    // Only the maker deletes: another operator gets "不能改变该单据,因为您不是
    // 该单据的编制人." shown and false with an empty message.
    static bool DeleteBill(const RPayment &bill, QString &message);

    // PayFund + Prefund + OtherFund, an empty amount counting 0.
    static double TotalOf(const RPayment &bill);
    // The sums of the lines' dlPayFund and dlDisFund (empty counts 0).
    static double PayFundOf(const RPaymentdls &lines);
    static double DisFundOf(const RPaymentdls &lines);

    // The print values of a payment: Code, Supplier and the supplier's
    // SupplierLinkman, SupplierTel, SupplierFax, SupplierAddr, SupplierBank,
    // SupplierAccName, SupplierBankId, then Sign ("增加"/"减少"), Prefund,
    // OtherFund, TotalFund, BankName, Handman, BizDate, Billman, BillTime,
    // Checkman, CheckTime, Note.
    static QList<QPair<QString, QString>> PrintValues(const RPayment &bill);
    // "增加" for 1, "减少" for -1.
    static QString SignText(int sign);
};
