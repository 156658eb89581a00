#pragma once

#include <QList>
#include <QString>

struct REmployee;

// The buyer of one goods catalogue node (wareclass.BuymanId).
struct RCataAssign {
    QString Code;
    int BuymanId = 0; // 0: none (NULL)
};
using RCataAssigns = QList<RCataAssign>;

// Buyers per goods catalogue node ("采购分配") and the buyer look-ups of
// the application.
class TCataAssignSet {
public:
    // Every catalogue code with its buyer.
    static RCataAssigns LoadAssignments();
    // Writes every buyer back in one transaction: false (nothing changed)
    // when one code no longer matches exactly one node (renamed, moved or
    // deleted elsewhere); FailedCode is then that code. Database errors roll
    // back and are thrown.
    static bool SaveAssignments(const RCataAssigns &assignments, QString &failedCode);
    // The buyer of the goods' own catalogue node (parents do not count);
    // false when there is none or the employee is gone.
    static bool BuyerOfWare(int wareId, REmployee &buyer);
    // The employee linked to an operator's login; false when none.
    static bool EmployeeOfLogin(const QString &loginId, REmployee &employee);
};
