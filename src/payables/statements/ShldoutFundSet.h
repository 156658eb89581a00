#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

#include <QString>

class TMemDataSet;

// The conditions of the fund summary: the period, a department and a text
// that picks suppliers.
class TShldoutFundWhere : public TCustomWhere
{
    Q_OBJECT
  public:
    explicit TShldoutFundWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld; // kept for the screens; not searched
    TField *SupplierKeyFld; // text 50: look-up code, name or telephone contains it
};

// The payables fund summary (print template 1011): one row per supplier
// with its prepayments, payables, payments, invoiced and uninvoiced amounts
// at the opening, in the period and at the closing, and the balance owed at
// the closing. Six aggregate calculations over all suppliers run once; each
// supplier then costs a few hash look-ups. Amounts that are 0 stay empty;
// the balance is always written.
class TShldoutFundSet : public TZqClientDataSet
{
    Q_OBJECT
  public:
    static constexpr int PrintGroup = 1011;

    explicit TShldoutFundSet(QObject *owner = nullptr);

    TShldoutFundWhere *Where() const { return where_; }

    TField *SupplierIdFld; // hidden
    TField *SupplierNameFld;     // "供应商"
    TField *SupplierAddrFld;     // "地址"
    TField *SupplierLinkmanFld;  // "联系人"
    TField *SupplierTelFld;      // "电话"
    TField *SupplierFaxFld;      // "传真"
    TField *SupplierBankFld;     // "开户行"
    TField *SupplierAccNameFld;  // "开户名称"
    TField *SupplierBankIdFld;   // "账号"
    TField *PreoutFundAFld;      // "预付款|期初"
    TField *PreoutFund1Fld;      // "预付款|本期"
    TField *PreoutFundZFld;      // "预付款|期末" (column PreoutFund)
    TField *ShldoutFundAFld;     // "应付款|期初"
    TField *ShldoutFund1Fld;     // "应付款|本期"
    TField *ShldoutFundZFld;     // "应付款|期末" (column ShldoutFund)
    TField *PayFundAFld;         // "付款|期初"
    TField *PayFund1Fld;         // "付款|本期"
    TField *PayFundZFld;         // "付款|期末"
    TField *InvFundAFld;         // "发票|已开|期初"
    TField *InvFund1Fld;         // "发票|已开|本期"
    TField *InvFundZFld;         // "发票|已开|期末"
    TField *UinvFundAFld;        // "发票|未开|期初"
    TField *UinvFund1Fld;        // "发票|未开|本期"
    TField *UinvFundZFld;        // "发票|未开|期末"
    TField *BalanceFundFld;      // "结余"

    // The amount columns, opening to closing, group by group, then the
    // balance: what footers and prints sum.
    QList<TField *> AmountFields() const;

    // Fills the rows for the conditions. Without a begin date there is no
    // opening (everything up to the end falls in the period); without an
    // end date the period and the closing have no upper bound. OnProgress
    // fires after each supplier (count, rows done). Returns the
    // milliseconds it took, also kept in LostTime.
    double OpenWhere();
    bool IsOpen() const { return dataSet_->Active(); }

    // The suppliers a key selects, in the supplier table's order: Id, Name,
    // Addr, Linkman, Tel, Fax, Bank, AccName, BankId. A supplier is selected
    // when its look-up code, name or telephone contains the key (literally);
    // an empty key selects all.
    static void OpenSuppliers(const QString &key, TMemDataSet &target);

  private:
    TShldoutFundWhere *where_;
};
