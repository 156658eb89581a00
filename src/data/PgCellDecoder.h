#pragma once

#include "data/Field.h"
#include "data/RepeatedTexts.h"
#include "data/SqlAdapter.h"

#include <QString>
#include <libpq-fe.h>
#include <vector>

class TColumnStore;
class TMemDataSet;

// A result column as the server describes it.
struct TPgColumn {
    QString Name;
    Oid Type = 0;
};

// Puts the server's text of each cell into the data set's columns in the
// field's own kind. Begins the data set's load with the result's columns;
// shared by the row-by-row and the bulk (COPY) reading of a query.
class TPgCellDecoder {
public:
    TPgCellDecoder(const std::vector<TPgColumn> &columns, const TAdaptedSql &sql, TMemDataSet &target);
    ~TPgCellDecoder();
    TPgCellDecoder(const TPgCellDecoder &) = delete;
    TPgCellDecoder &operator=(const TPgCellDecoder &) = delete;

    int ColumnCount() const { return int(oids_.size()); }
    // Whether the data set keeps Column (a field of its own takes it).
    bool Kept(int column) const { return targets_[size_t(column)] >= 0; }
    // A cell that is not NULL: Size bytes of text (not terminated) for
    // Column of Row of the loaded rows.
    void Put(TColumnStore &store, size_t row, int column, const char *text, int size);

private:
    std::vector<int> targets_;
    std::vector<TFieldType> types_;
    std::vector<Oid> oids_;
    std::vector<TRepeatedTexts> shared_;
};
