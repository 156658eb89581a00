#include "app/ui/Mall.h"
#include "app/ui/MallScreens.h"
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
