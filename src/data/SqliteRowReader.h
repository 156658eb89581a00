#pragma once

#include "data/Field.h"
#include "data/RepeatedTexts.h"

#include <memory>
#include <vector>

struct sqlite3_stmt;
class TMemDataSet;

// Turns the result rows of a stepped statement into data-set rows. A long
// result is read by two threads: this one steps the library and copies each
// row's raw cells into a batch, a worker builds the values from the batches
// and appends the rows. The library's work and the building of values then
// overlap; the data set is touched only by the worker until Finish returns.
class TSqliteRowReader {
public:
    // Targets/types: per result column, the field it fills (-1 = not kept)
    // and that field's type (from BeginLoad and TargetTypes).
    TSqliteRowReader(sqlite3_stmt *stmt, TMemDataSet &target, const std::vector<int> &targets,
                     const std::vector<TFieldType> &types);
    // Stops the worker without waiting for the rows still queued: only for
    // a load that failed (the caller then closes the data set).
    ~TSqliteRowReader();
    TSqliteRowReader(const TSqliteRowReader &) = delete;
    TSqliteRowReader &operator=(const TSqliteRowReader &) = delete;

    // Takes the statement's current row. Rethrows a failure of the worker.
    void ReadRow();
    // Waits until every row is in the data set; rethrows a failure of the worker.
    void Finish();

private:
    struct TColumn;
    struct TRawCell;
    struct TBatch;
    class TPipeline;

    void copyRow(TBatch &batch) const;
    void buildRows(const TBatch &batch);

    sqlite3_stmt *stmt_;
    TMemDataSet &target_;
    std::vector<TColumn> columns_; // the kept result columns
    std::vector<TRepeatedTexts> texts_; // one per kept column, from kCacheFromRow on
    std::unique_ptr<TBatch> direct_; // one row read without the worker
    int rows_ = 0;
    std::unique_ptr<TPipeline> pipeline_;
};
