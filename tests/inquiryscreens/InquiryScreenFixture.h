#pragma once

// Master rows, plans, applications and inquiries for the inquiry screen
// tests, over the store fixtures.
#include "inquiry/InquiryFixtures.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/plan/PlanBill.h"

#include <QApplication>
#include <QWidget>

namespace inqui
{

using namespace inqfix;

// The master rows of the store tests plus a second employee and a supplier
// with the details the inquiry prints.
inline void InsertScreenMasterRows()
{
    InsertMasterRows();
    master::AddEmployee(S("李询价"), 2);
    Exec(S("update supplier set Linkman='赵经理', Tel='010-1', Fax='010-2', Addr='北京路8号', Bank='工行', "
           "AccName='东方钢材有限公司', BankId='6222' where Id=1"));
    master::AddSupplier(S("南方五金"), 2);
}

inline RPlan SavedPlan(bool audited, int lines = 1)
{
    RPlan plan = NewPlan(lines);
    QString message;
    if (!TPlanBill2::SaveBill(plan, message))
        qFatal("plan not saved: %s", qPrintable(message));
    if (audited && !TPlanBill2::CheckBill(plan))
        qFatal("plan not audited");
    TPlanBill2::LoadBill(plan);
    return plan;
}

inline RApp SavedApp(bool audited, int lines = 1)
{
    RApp app = NewApp(lines);
    app.Billman = CurOperator.LoginId;
    QString message;
    if (!TAppBill2::SaveBill(app, message))
        qFatal("application not saved: %s", qPrintable(message));
    if (audited && !TAppBill2::CheckBill(app))
        qFatal("application not audited");
    TAppBill2::LoadBill(app);
    return app;
}

template <class Frm> Frm *VisibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Frm *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// Frees the windows the tests left (editors, screens, pickers).
inline void CloseTopLevels()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->inherits("TaFrm"))
            w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace inqui
