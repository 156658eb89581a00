/*
 * Registers the fund summary and ageing screens on the mall under the names "ShldoutFund" and
 * "PayAgeing".
 */
#include "payables/ui/PayAgeingFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "payables/ui/ShldoutFundFrm.h"
#include "screens/ui/Mall.h"

void RegisterFundScreens(Tmall &mall)
{
    mall.RegisterScreen(QStringLiteral("ShldoutFund"), [](QWidget *owner) { ShowShldoutFund(owner); });
    mall.RegisterScreen(QStringLiteral("PayAgeing"), [](QWidget *owner) { ShowPayAgeing(owner); });
}
