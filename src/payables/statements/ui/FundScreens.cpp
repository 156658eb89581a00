/*
 * Registers two screens on the mall by name: "ShldoutFund" opens the fund summary and "PayAgeing"
 * the ageing of what is owed.
 */
#include "payables/statements/ui/PayAgeingFrm.h"
#include "payables/statements/ui/ShldoutFundFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "screens/ui/Mall.h"

void RegisterFundScreens(Tmall &mall)
{
    mall.RegisterScreen(QStringLiteral("ShldoutFund"), [](QWidget *owner) { ShowShldoutFund(owner); });
    mall.RegisterScreen(QStringLiteral("PayAgeing"), [](QWidget *owner) { ShowPayAgeing(owner); });
}
