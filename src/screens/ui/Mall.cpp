/*
 * Holds the global registry through which screens and bill editors are opened. Registration fills
 * two maps of openers, one keyed by bill kind and one by screen name. OpenBill and the Show
 * methods look an opener up, report the function as unavailable when none is registered, and
 * otherwise call a copy of it. Each Show method pairs a screen name with a right number, which
 * openScreen checks first when it is positive.
 */
#include "screens/ui/Mall.h"

#include "data/MessageSink.h"
#include "session/Operator.h"

#include <QApplication>
#include <algorithm>
#include <QCursor>
#include <QPointer>
#include <QWidget>

Tmall Mall;

void ShowNotAvailable() { ShowMsg(QStringLiteral("该功能尚未提供.")); }

namespace {
// A QPointer, so MainWindow gives null after the window set by SetMainWindow is destroyed rather
// than a dangling pointer.
QPointer<QWidget> mainWindow;
} // namespace

QWidget *MainWindow() { return mainWindow.data(); }
void SetMainWindow(QWidget *window) { mainWindow = window; }

namespace {

// Restores the cursor on every way out of OpenBill.
class TBusyCursor {
public:
    // Sets a busy override cursor for the object's lifetime; the destructor restores it even when
    // the opener throws.
    TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::BusyCursor)); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace

void Tmall::RegisterBillEditor(int kind, TBillOpener opener)
{
    // Kinds outside 0..MaxBillKind, and NoEditorKind, are ignored. An empty opener removes the
    // kind, so registering an empty function unregisters it.
    if (kind < 0 || kind > MaxBillKind || kind == NoEditorKind)
        return;
    if (opener)
        bills_.insert(kind, std::move(opener));
    else
        bills_.remove(kind);
}

bool Tmall::HasBillEditor(int kind) const { return bills_.contains(kind); }

void Tmall::OpenBill(int kind, QWidget *owner, int id)
{
    const auto it = bills_.constFind(kind);
    if (it == bills_.constEnd()) {
        ShowNotAvailable(); // never a silent command
        return;
    }
    // A copy: the editor may register or remove openers while it opens.
    const TBillOpener opener = *it;
    // The busy cursor covers only the opener call; an unknown kind shows its message without it.
    TBusyCursor busy;
    opener(owner, id);
}

void Tmall::RegisterScreen(const QString &name, TScreenOpener opener)
{
    // An empty opener removes the name; registering a name again replaces its opener.
    if (opener)
        screens_.insert(name, std::move(opener));
    else
        screens_.remove(name);
}

bool Tmall::HasScreen(const QString &name) const { return screens_.contains(name); }

QStringList Tmall::ScreenNames() const
{
    // Names come back sorted, not in registration order.
    QStringList names = screens_.keys();
    names.sort();
    return names;
}

QList<int> Tmall::BillKinds() const
{
    // Sorted ascending, whatever order the hash keys come in.
    QList<int> kinds = bills_.keys();
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// Removes every opener; after this each Show or OpenBill call reports the function as unavailable.
void Tmall::Clear()
{
    bills_.clear();
    screens_.clear();
}

void Tmall::openScreen(int right, const QString &name, QWidget *owner)
{
    // The right is checked before the name is looked up; a right of 0 or less, as Feedback uses,
    // skips the check.
    if (right > 0)
        CheckRight(right);
    const auto it = screens_.constFind(name);
    if (it == screens_.constEnd()) {
        ShowNotAvailable();
        return;
    }
    // A copy, as in OpenBill, so the opener may change the registry while it runs.
    const TScreenOpener opener = *it;
    opener(owner);
}

// Several screens share one right number, such as PlanTypeList and OrderTypeList, or PlanDetails
// and PlanSum.
void Tmall::ShowWareList(QWidget *owner) { openScreen(1014, QStringLiteral("WareList"), owner); }
void Tmall::ShowSupplierList(QWidget *owner) { openScreen(1010, QStringLiteral("SupplierList"), owner); }
void Tmall::ShowDeptList(QWidget *owner) { openScreen(2013, QStringLiteral("DeptList"), owner); }
void Tmall::ShowEmployeeList(QWidget *owner) { openScreen(1011, QStringLiteral("EmployeeList"), owner); }
void Tmall::ShowBankList(QWidget *owner) { openScreen(1052, QStringLiteral("BankList"), owner); }
void Tmall::ShowShldoutItemList(QWidget *owner) { openScreen(1062, QStringLiteral("ShldoutItemList"), owner); }
void Tmall::ShowCataAssign(QWidget *owner) { openScreen(1069, QStringLiteral("CataAssign"), owner); }
void Tmall::ShowPlanTypeList(QWidget *owner) { openScreen(1008, QStringLiteral("PlanTypeList"), owner); }
void Tmall::ShowOrderTypeList(QWidget *owner) { openScreen(1008, QStringLiteral("OrderTypeList"), owner); }
void Tmall::ShowPlanDetails(QWidget *owner) { openScreen(1060, QStringLiteral("PlanDetails"), owner); }
void Tmall::ShowPlanSum(QWidget *owner) { openScreen(1060, QStringLiteral("PlanSum"), owner); }
void Tmall::ShowAppDetails(QWidget *owner) { openScreen(1065, QStringLiteral("AppDetails"), owner); }
void Tmall::ShowAppMission(QWidget *owner) { openScreen(1065, QStringLiteral("AppMission"), owner); }
void Tmall::ShowInquiryDetails(QWidget *owner) { openScreen(1061, QStringLiteral("InquiryDetails"), owner); }
void Tmall::ShowOrderDetails(QWidget *owner) { openScreen(1053, QStringLiteral("OrderDetails"), owner); }
void Tmall::ShowOrderSum(QWidget *owner) { openScreen(1053, QStringLiteral("OrderSum"), owner); }
void Tmall::ShowArriveDetails(QWidget *owner) { openScreen(1036, QStringLiteral("ArriveDetails"), owner); }
void Tmall::ShowArriveSum(QWidget *owner) { openScreen(1037, QStringLiteral("ArriveSum"), owner); }
void Tmall::ShowSupplierScore(QWidget *owner) { openScreen(1075, QStringLiteral("SupplierScore"), owner); }
void Tmall::ShowArrivePrice(QWidget *owner) { openScreen(1036, QStringLiteral("ArrivePrice"), owner); }
void Tmall::ShowShldoutFund(QWidget *owner) { openScreen(1029, QStringLiteral("ShldoutFund"), owner); }
void Tmall::ShowShldoutBook(QWidget *owner) { openScreen(1029, QStringLiteral("ShldoutBook"), owner); }
void Tmall::ShowPayAgeing(QWidget *owner) { openScreen(1029, QStringLiteral("PayAgeing"), owner); }
void Tmall::ShowInvoiceMatch(QWidget *owner) { openScreen(1074, QStringLiteral("InvoiceMatch"), owner); }
void Tmall::ShowPriceManager(QWidget *owner) { openScreen(1063, QStringLiteral("PriceManager"), owner); }
void Tmall::ShowBackup(QWidget *owner) { openScreen(10005, QStringLiteral("Backup"), owner); }
void Tmall::ShowClearData(QWidget *owner) { openScreen(1009, QStringLiteral("ClearData"), owner); }
void Tmall::ShowLinksSetup(QWidget *owner) { openScreen(10007, QStringLiteral("LinksSetup"), owner); }
void Tmall::ShowFeedback(QWidget *owner) { openScreen(0, QStringLiteral("Feedback"), owner); }

// Unlike openScreen there is no right check, and an unregistered step is skipped silently, so exit
// goes on without a backup screen.
void Tmall::RunBackupOnExit(QWidget *owner)
{
    const auto it = screens_.constFind(QStringLiteral("BackupOnExit"));
    if (it == screens_.constEnd())
        return;
    const TScreenOpener step = *it;
    step(owner);
}
