#pragma once

#include "purchasing/arrival/BuyBill.h"
#include "purchasing/shared/LineDetails.h"

#include <QString>
#include <QVariant>

class TBuyWhere;

// One arrival line with its arrival's header (MastId is the arrival's Id):
// what the quality check and invoice pickers receive.
struct RBuyDetail : RLineDetail<RBuydl> {
    int TypeId = 0;
    QString TypeName;
    QVariant TaxRate;
};

// The values of TBuyWhere's QuaType: inspected with no unqualified units,
// with unqualified units, inspected at all, not inspected.
namespace BuyQuaType {
constexpr int Qualified = 0;
constexpr int Unqualified = 1;
constexpr int Inspected = 2;
constexpr int NotInspected = 3;
} // namespace BuyQuaType

// The values of TBuyWhere's InvType: some invoice line points at the
// arrival line, or none does.
namespace BuyInvType {
constexpr int Invoiced = 0;
constexpr int NotInvoiced = 1;
} // namespace BuyInvType

// The arrival line details: one row per arrival line (per quality line
// or invoice line of it, when it has several), with the arrival's header,
// the goods, the signed quantity and amount (a return counts negative; the
// price does not), the tax-exclusive price and amount at the arrival's tax
// rate, the order, application and plan numbers, the quality check's date and
// findings and the invoice's number and date. Lines of arrivals whose type or goods are
// missing are not listed.
class TBuyDetails : public TLineDetails
{
    Q_OBJECT
  public:
    explicit TBuyDetails(QObject *owner = nullptr);

    TBuyWhere *Where() const { return where_; }

    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *TaxRateFld;
    TField *PurePriceFld;
    TField *PureFundFld;
    TField *OrderCodeFld;
    TField *InvIdFld;
    TField *InvNoFld;
    TField *InvDateFld;
    TField *QuaDateFld;
    TField *UnqualifiedFld;
    TField *QuatxtFld;
    TField *TrtmntFld;

    // Opens the lines that meet every condition of Where(), by arrival date,
    // arrival and line; returns the number of rows.
    int OpenWhere();
    // The detail statement with Where (empty, or " where ..." over the
    // arrival m, its line d, type t, goods w, catalogue a, quality line qd,
    // invoice line id and plan pm) in place, ordered by date, arrival and
    // line.
    static QString StatementSql(const QString &where);
    // The current row (a cleared record when empty).
    RBuyDetail AsData() const;

  private:
    TBuyWhere *where_;
};
