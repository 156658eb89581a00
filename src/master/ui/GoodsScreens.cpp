#include "screens/ui/Mall.h"
#include "master/ui/MasterScreens.h"
#include "master/ui/WareListFrm.h"

#include <QPointer>

void RegisterGoodsScreens(Tmall &mall)
{
    // One goods screen at a time: the command brings an open one forward.
    mall.RegisterScreen(QStringLiteral("WareList"), [](QWidget *owner) {
        static QPointer<TWareListFrm> open;
        if (!open)
            open = new TWareListFrm(owner);
        open->show();
        open->raise();
        open->activateWindow();
    });
}
