/*
 * Registers the purchasing tracking screens with the mall under fixed keys, mapping each key to a
 * function that opens its screen for an owner widget. Seven of the screens open through their Show
 * functions; the category assignment screen is built and shown in place, with no reset or query.
 */
#include "purchasing/tracking/ui/AppMissionFrm.h"
#include "purchasing/tracking/ui/AppReportsFrm.h"
#include "purchasing/tracking/ui/CataAssignFrm.h"
#include "purchasing/tracking/ui/InquiryReportsFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "purchasing/tracking/ui/OrderSumReportFrm.h"
#include "purchasing/tracking/ui/PlanReportsFrm.h"
#include "purchasing/tracking/ui/PlanSumReportFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterTrackingScreens(Tmall &mall)
{
    // The facade checks each screen's right before opening it.
    mall.RegisterScreen(QStringLiteral("PlanDetails"), [](QWidget *owner) { ShowPlanReports(owner); });
    mall.RegisterScreen(QStringLiteral("PlanSum"), [](QWidget *owner) { ShowPlanSumReport(owner); });
    mall.RegisterScreen(QStringLiteral("AppDetails"), [](QWidget *owner) { ShowAppReports(owner); });
    mall.RegisterScreen(QStringLiteral("AppMission"), [](QWidget *owner) { ShowAppMission(owner); });
    mall.RegisterScreen(QStringLiteral("InquiryDetails"), [](QWidget *owner) { ShowInquiryReports(owner); });
    mall.RegisterScreen(QStringLiteral("OrderDetails"), [](QWidget *owner) { ShowOrderReports(owner); });
    mall.RegisterScreen(QStringLiteral("OrderSum"), [](QWidget *owner) { ShowOrderSumReport(owner); });
    // Parented to the owner's top-level window like the Show functions, then only shown.
    mall.RegisterScreen(QStringLiteral("CataAssign"), [](QWidget *owner) {
        auto *frm = new TCataAssignFrm(owner ? owner->window() : nullptr);
        frm->show();
    });
}
