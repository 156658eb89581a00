#pragma once

#include "data/PgCellDecoder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TMemDataSet;

// The rows of a bulk transfer (COPY text format: fields separated by tabs,
// a row ending in a newline) into a data set, a batch at a time. A long
// result is decoded on two threads, each filling its own share of the
// columns, so that decoding keeps up with the server's sending instead of
// trailing it.
class TPgCopyDecoder {
public:
    TPgCopyDecoder(TPgCellDecoder &cells, TMemDataSet &target);
    ~TPgCopyDecoder(); // frees the rows not decoded
    TPgCopyDecoder(const TPgCopyDecoder &) = delete;
    TPgCopyDecoder &operator=(const TPgCopyDecoder &) = delete;

    // Takes a row as the client library gave it (freed here). False once a
    // row had another number of fields than the columns.
    bool Add(char *row, int length);
    // Decodes what is held; false as Add.
    bool Finish();

private:
    class TWorker;
    struct TShare {
        std::vector<int> Columns;
        std::string Scratch;
    };

    bool decodeBatch();
    bool findFields();
    void decodeShare(TShare &share, size_t firstRow);
    void freeRows();

    TPgCellDecoder &cells_;
    TMemDataSet &target_;
    int columns_;
    std::vector<std::pair<char *, int>> rows_;
    std::vector<int> starts_; // per row and column, where its field starts; and where the row ends
    TShare whole_;            // every kept column, decoded on this thread
    TShare mine_, theirs_;    // the two shares once a second thread helps
    std::unique_ptr<TWorker> worker_;
    size_t decoded_ = 0;
    bool wellFormed_ = true;
};
