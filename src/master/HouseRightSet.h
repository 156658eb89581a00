#pragma once

#include "data/RecordSet.h"

// An operator's warehouse rights: operator.Houses holds "<Id>.1." for each
// warehouse the operator may take goods into and "<Id>.2." for taking goods
// out. "sa" and an operator without entries may do both.
class THouseRightSet : public TRecordSet {
    Q_OBJECT
public:
    enum TRequest { Other = 0, PutIn = 1, TakeOut = 2 };

    explicit THouseRightSet(QObject *owner = nullptr);

    // Reads the entries of LoginId ("select Houses from [operator] where
    // LoginId=:LoginId").
    void LoadRights(const QString &loginId);
    // Whether the loaded operator may do Request in warehouse HouseId; other
    // requests are always allowed.
    bool Allowed(int houseId, TRequest request) const;

    const QString &Houses() const { return houses_; }

private:
    QString loginId_;
    QString houses_;
};
