#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// What another screen hands to the arrival line details: the period, the
// supplier, department and buyer, a plan number, a goods item and an order
// line. Empty or 0: no condition.
struct RBuyDetailsPreset {
    QVariant BeginDate;
    QVariant EndDate;
    int SupplierId = 0;
    int DeptId = 0;
    int BuymanId = 0;
    QString PlanCode;
    int WareId = 0;
    int OrdlId = 0;
    int PlandlId = 0;
};

// The arrival line details are a report screen of the analysis layer, above
// the documents; it installs its opener here when the UI library loads, so
// that tracking screens open it without knowing its class.
using TArrivalDetailsOpener = std::function<void(QWidget *owner, const RBuyDetailsPreset &preset)>;
void SetArrivalDetailsOpener(TArrivalDetailsOpener opener);
// The line details of Preset, loaded ("该功能尚未提供." when none is installed).
void OpenArrivalDetails(QWidget *owner, const RBuyDetailsPreset &preset);
