#include "screens/ui/Mall.h"
#include "master/ui/MasterScreens.h"
#include "master/ui/BankList.h"
#include "master/ui/EmployeeList.h"
#include "master/ui/HouseList.h"
#include "master/ui/InfoListFrm.h"
#include "master/ui/ShldoutItemList.h"
#include "master/ui/buOrderTypeList.h"
#include "master/ui/buPlanTypeList.h"
#include "master/import/ui/DataImportFrm.h"

namespace {

// The generic list screen over a new list of class List.
template <class List>
Tmall::TScreenOpener listScreen(const QString &caption, int layoutId)
{
    return [caption, layoutId](QWidget *owner) {
        auto *screen = new TInfoListFrm(std::make_unique<List>(), caption, layoutId, owner);
        screen->show();
    };
}

} // namespace

void RegisterOrgScreens(Tmall &mall)
{
    // The import wizard behind "导入" of goods, suppliers, employees and
    // clients.
    InstallMasterImporters();
    // The facade checks each command's right before opening.
    mall.RegisterScreen(QStringLiteral("PlanTypeList"), listScreen<TbuPlanTypeList>(QStringLiteral("计划类别"), 1287));
    mall.RegisterScreen(QStringLiteral("OrderTypeList"), listScreen<TbuOrderTypeList>(QStringLiteral("订单类别"), 1286));
    mall.RegisterScreen(QStringLiteral("ShldoutItemList"), listScreen<TShldoutItemList>(QStringLiteral("应付项目"), 1273));
    mall.RegisterScreen(QStringLiteral("BankList"), listScreen<TBankList>(QStringLiteral("账户设置"), 1248));
    // The main window's "部门" command opens the warehouses.
    mall.RegisterScreen(QStringLiteral("DeptList"), listScreen<THouseList>(QStringLiteral("仓库"), 2201));
    mall.RegisterScreen(QStringLiteral("EmployeeList"), listScreen<TEmployeeList>(QStringLiteral("职员"), 1099));
}
