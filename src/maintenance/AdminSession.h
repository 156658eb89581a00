#pragma once

#include "data/DataAccess.h"
#include "data/RecordSet.h"
#include "session/Operator.h"

#include <memory>

class TDatabase;

// The stores and sets read the global Database (and the shared record set)
// as the current operator. The administrator's tool has no login: while a
// command runs they point at its target and at the given login, and are
// restored afterwards.
class TAdminSession {
public:
    TAdminSession(TDatabase &db, const QString &login)
        : database_(Database), records_(SharedRecordSet), login_(CurOperator.LoginId)
    {
        Database = &db;
        if (!SharedRecordSet) {
            own_ = std::make_unique<TRecordSet>();
            SharedRecordSet = own_.get();
        }
        CurOperator.LoginId = login;
    }
    ~TAdminSession()
    {
        Database = database_;
        SharedRecordSet = records_;
        CurOperator.LoginId = login_;
    }
    TAdminSession(const TAdminSession &) = delete;
    TAdminSession &operator=(const TAdminSession &) = delete;

private:
    TDatabase *database_;
    TRecordSet *records_;
    QString login_;
    std::unique_ptr<TRecordSet> own_;
};
