#include "data/DataAccess.h"

#include "data/Database.h"
#include "data/RecordSet.h"

#include <memory>

TDatabase *Database = nullptr;
TRecordSet *SharedRecordSet = nullptr;

namespace {
std::unique_ptr<TDatabase> databaseHolder;
std::unique_ptr<TRecordSet> sharedRecordSetHolder;
} // namespace

void InitDataAccess()
{
    if (!databaseHolder)
        databaseHolder = std::make_unique<TDatabase>();
    if (!sharedRecordSetHolder)
        sharedRecordSetHolder = std::make_unique<TRecordSet>();
    Database = databaseHolder.get();
    SharedRecordSet = sharedRecordSetHolder.get();
}

void DoneDataAccess()
{
    Database = nullptr;
    databaseHolder.reset();
    SharedRecordSet = nullptr;
    sharedRecordSetHolder.reset();
}
