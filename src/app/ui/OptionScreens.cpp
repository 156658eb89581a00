// The entry points of the options, tips, company and about screens.
#include "app/ui/ShellScreens.h"

#include "app/Operator.h"
#include "app/ui/CompanyInfoFrm.h"
#include "app/ui/OptionEdtFrm.h"
#include "app/ui/TipsFrm.h"
#include "app/ui/aboutFrm.h"

void EditCompany(bool readOnly, QWidget *parent)
{
    TCompanyInfoFrm frm(readOnly, parent);
    frm.exec();
}

void ShowOptionsDialog(QWidget *parent)
{
    CheckRight(1008);
    TOptionEdtFrm frm(parent);
    frm.exec();
}

void ShowTipsWindow(QWidget *parent)
{
    auto *frm = new TTipsFrm(parent);
    frm->setAttribute(Qt::WA_DeleteOnClose);
    frm->show();
}

void ShowAboutBox(QWidget *parent)
{
    TaboutFrm frm(parent);
    frm.exec();
}
