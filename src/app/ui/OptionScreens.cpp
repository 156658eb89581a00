// The entry points of the options, tips, company and about screens.
#include "app/ui/ShellScreens.h"

#include "session/Operator.h"
#include "app/ui/CompanyInfoFrm.h"
#include "app/ui/OptionEdtFrm.h"
#include "app/ui/TipsFrm.h"
#include "app/ui/aboutFrm.h"

#include <QPointer>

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
    // One tip window at a time: the menu brings an open one to the front.
    static QPointer<TTipsFrm> open;
    if (!open) {
        open = new TTipsFrm(parent);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

void ShowAboutBox(QWidget *parent)
{
    TaboutFrm frm(parent);
    frm.exec();
}
