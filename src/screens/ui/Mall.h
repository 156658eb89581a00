#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The facade through which any screen opens the editor of a document of any
// kind and the main window opens its list, report and tool screens. Editors
// and screens register their openers here, so the facade needs none of
// their classes.
class Tmall {
public:
    // Document kinds 0..20; 13 never has an editor.
    static constexpr int MaxBillKind = 20;
    static constexpr int NoEditorKind = 13;

    using TBillOpener = std::function<void(QWidget *owner, int id)>;
    using TScreenOpener = std::function<void(QWidget *owner)>;

    virtual ~Tmall() = default;

    // Installs (or with nullptr removes) the editor of a kind; ignored for
    // kind 13 and kinds out of range.
    void RegisterBillEditor(int kind, TBillOpener opener);
    bool HasBillEditor(int kind) const;
    // Opens document Id (Id <= 0: the latest one) of Kind in its editor with
    // the busy cursor, restored also when opening fails. A kind without an
    // editor says the function is not available (ShowNotAvailable).
    void OpenBill(int kind, QWidget *owner, int id);

    // Installs the screen behind one of the commands below (by its name,
    // for example "WareList"); nullptr removes it.
    void RegisterScreen(const QString &name, TScreenOpener opener);

    // The commands of the main window; each checks its right first.
    void ShowWareList(QWidget *owner);         // 1014
    void ShowSupplierList(QWidget *owner);     // 1010
    void ShowDeptList(QWidget *owner);         // 2013, the list "仓库"
    void ShowEmployeeList(QWidget *owner);     // 1011
    void ShowBankList(QWidget *owner);         // 1052
    void ShowShldoutItemList(QWidget *owner);  // 1062
    void ShowCataAssign(QWidget *owner);       // 1069
    void ShowPlanTypeList(QWidget *owner);     // 1008
    void ShowOrderTypeList(QWidget *owner);    // 1008
    void ShowPlanDetails(QWidget *owner);      // 1060
    void ShowPlanSum(QWidget *owner);          // 1060
    void ShowAppDetails(QWidget *owner);       // 1065
    void ShowAppMission(QWidget *owner);       // 1065
    void ShowInquiryDetails(QWidget *owner);   // 1061
    void ShowOrderDetails(QWidget *owner);     // 1053
    void ShowOrderSum(QWidget *owner);         // 1053
    void ShowArriveDetails(QWidget *owner);    // 1036
    void ShowArriveSum(QWidget *owner);        // 1037
    void ShowArrivePrice(QWidget *owner);      // 1036
    void ShowSupplierScore(QWidget *owner);    // 1075
    void ShowShldoutFund(QWidget *owner);      // 1029
    void ShowShldoutBook(QWidget *owner);      // 1029
    void ShowPayAgeing(QWidget *owner);        // 1029
    void ShowInvoiceMatch(QWidget *owner);     // 1074
    void ShowPriceManager(QWidget *owner);     // 1063
    void ShowBackup(QWidget *owner);           // 10005
    void ShowClearData(QWidget *owner);        // 1009
    void ShowLinksSetup(QWidget *owner);       // 10007
    void ShowFeedback(QWidget *owner);         // none
    // The backup step of the closing sequence ("BackupOnExit"); nothing
    // when none is installed.
    void RunBackupOnExit(QWidget *owner);

    // Whether a screen is installed under Name.
    bool HasScreen(const QString &name) const;
    // The names of the installed screens and the kinds of the installed
    // editors, sorted.
    QStringList ScreenNames() const;
    QList<int> BillKinds() const;
    // Removes every editor and screen (a test starting afresh).
    void Clear();

private:
    void openScreen(int right, const QString &name, QWidget *owner);

    QHash<int, TBillOpener> bills_;
    QHash<QString, TScreenOpener> screens_;
};

// The facade of the program. The start-up code fills it (RegisterMallScreens
// of the application); feature screens only open through it.
extern Tmall Mall;

// What a command whose screen is not part of this build says.
void ShowNotAvailable();

// The program's main window once it exists (else nullptr): the window that
// finders and dialogs without an owner centre on. Set by the start-up code.
QWidget *MainWindow();
void SetMainWindow(QWidget *window);
