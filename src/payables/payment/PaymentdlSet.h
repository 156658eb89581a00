#pragma once

#include "payables/payment/PaymentSet.h"
#include "purchasing/shared/BilldlSetOf.h"

#include <functional>

struct RBuyGathering;

// The settlement lines of a payment in its editor, with the running sums
// of what they pay (Totalfund) and discount (Disfund), an empty amount
// counting 0. The sums follow every change of a line: a posted or removed
// line, and a value typed into the line being edited; OnTotalfundChanged
// then fires. They are also taken once after the set is filled (AsDatas),
// not line by line while it is.
class TPaymentdlSet : public TBilldlSetOf<RPaymentdl>
{
    Q_OBJECT
  public:
    explicit TPaymentdlSet(QObject *owner = nullptr);

    TField *BuyIdFld = nullptr;        // hidden
    TField *BuyCodeFld = nullptr;      // "收货单号"
    TField *BuyDateFld = nullptr;      // "收货日期"
    TField *BuymanFld = nullptr;       // "业务员"
    TField *ShldFundFld = nullptr;     // "总金额": the arrival's stored amount
    TField *dlPayFundFld = nullptr;    // "本次结算"
    TField *dlDisFundFld = nullptr;    // "本次折扣"
    TField *dlActFundCalcFld = nullptr; // hidden: dlPayFund + dlDisFund, what the line settles

    double Totalfund() const { return totalfund_; }
    double Disfund() const { return disfund_; }
    std::function<void()> OnTotalfundChanged;

    // The line the picker appends for an arrival of the settlement list:
    // not saved (dlId and MastId -1), the arrival's Id, number, date, buyer
    // and amount, paying its open balance.
    static RPaymentdl LineFromGathering(const RBuyGathering &row);

  protected:
    void ReadAs(RPaymentdl &line) const override;
    void WriteAs(const RPaymentdl &line) override;
    void NormaliseRow() override;

  private:
    void sumUp();
    double totalfund_ = 0;
    double disfund_ = 0;
};
