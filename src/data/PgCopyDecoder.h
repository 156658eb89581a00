#pragma once

#include "data/PgCellDecoder.h"

#include <string>
#include <utility>
#include <vector>

class TMemDataSet;

// The rows of a bulk transfer (COPY text format: fields separated by tabs,
// a row ending in a newline) into a data set, a batch at a time: the data
// set grows once per batch. (Decoding the columns of a batch on two threads
// was measured no faster: the server's work, not the decoding, sets the
// pace of a long read.)
class TPgCopyDecoder {
public:
    TPgCopyDecoder(TPgCellDecoder &cells, TMemDataSet &target);
    ~TPgCopyDecoder(); // frees the rows not decoded
    TPgCopyDecoder(const TPgCopyDecoder &) = delete;
    TPgCopyDecoder &operator=(const TPgCopyDecoder &) = delete;

    // Takes a row as the client library gave it (freed here).
    void Add(char *row, int length);
    // Decodes what is held; false when a row had another number of fields
    // than the columns (the rows from its batch on are not kept).
    bool Finish();

private:
    void decodeBatch();
    bool findFields();
    void freeRows();

    TPgCellDecoder &cells_;
    TMemDataSet &target_;
    int columns_;
    std::vector<int> kept_; // the columns the data set keeps
    std::vector<std::pair<char *, int>> rows_;
    std::vector<int> starts_; // per row and column, where its field starts; and where the row ends
    std::string scratch_;     // a field with its escapes undone
    bool wellFormed_ = true;
};
