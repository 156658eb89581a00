/*
 * Registers the "SupplierList" screen with the mall; each opening builds a new list window and
 * shows it.
 */
#include "screens/ui/Mall.h"
#include "master/ui/MasterScreens.h"
#include "master/ui/SupplierListFrm.h"

void RegisterSupplierScreens(Tmall &mall)
{
    // Mall checks right 1010 before opening.
    mall.RegisterScreen(QStringLiteral("SupplierList"), [](QWidget *owner) {
        auto *frm = new TSupplierListFrm(owner);
        frm->show();
    });
}
