#include "data/DataAccess.h"

#include "data/Database.h"
#include "data/RecordSet.h"

#include <QtGlobal>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>

TDatabase *Database = nullptr;
TRecordSet *SharedRecordSet = nullptr;

namespace {
std::unique_ptr<TDatabase> databaseHolder;
std::unique_ptr<TRecordSet> sharedRecordSetHolder;
} // namespace

void InitDataAccess()
{
    // Without TZ the C library looks at the system's zone file again for
    // every local date and time it converts, and readers build one for each
    // date cell (2 µs instead of 0.4 µs each). Naming that file once keeps
    // the system's zone and skips the look; a zone changed while the
    // program runs then counts from its next start.
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
#ifdef __GLIBC__
    // The columns of a long list are a few large blocks each. Left to
    // itself the allocator raises its bound for mapping a block apart once
    // such a block is freed, and from then on takes them from the heap,
    // where a list read again while the last one is being freed finds no
    // room and grows the heap by another list. Blocks from 1 MB on stay
    // mapped apart and go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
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
