/*
 * Wires every screen family into the facade and sets the grid's export dialog. After a login, it
 * asks for the company's data when needed.
 */
#include "app/ui/ScreenRegistry.h"

#include "analysis/ui/AnalysisScreens.h"
#include "app/ui/ShellScreens.h"
#include "maintenance/ui/MaintenanceScreens.h"
#include "master/ui/MasterScreens.h"
#include "payables/ui/PayablesScreens.h"
#include "print/ui/DataExporterFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDBGrid.h"
#include "session/Company.h"
#include "session/Operator.h"

void RegisterMallScreens(Tmall &mall)
{
    // Commands whose screens are not registered say so through
    // ShowNotAvailable.
    RegisterOrgScreens(mall);
    RegisterGoodsScreens(mall);
    RegisterSupplierScreens(mall);
    RegisterPurchasingScreens(mall);
    RegisterPayablesScreens(mall);
    RegisterMaintenanceScreens(mall);
    RegisterAnalysisScreens(mall);
    // The grid's export command then opens a modal TDataExporterFrm over that grid's data set; the
    // dialog lives on the stack and is destroyed when it closes.
    TzqDBGrid::SetExportDialog([](QWidget *parent, TMemDataSet *dataSet) {
        TDataExporterFrm dlg(parent, dataSet);
        dlg.exec();
    });
}

void AfterLogin(QWidget *mainWindow)
{
    if (CurOperator.HasRight(10000) && !Company.NameFilled())
        EditCompany(false, mainWindow);
}
