/*
 * Feeds rows of a text-format COPY transfer into a data set in batches. Rows from libpq are held
 * until a batch is full. The batch is then split into fields, the data set grows by the batch size
 * in one AppendLoadedRows call, and each kept field is unescaped if needed and given to the cell
 * decoder. After one malformed batch, later batches are freed without decoding, and Finish reports
 * the failure.
 */
#include "data/PgCopyDecoder.h"

#include "data/MemDataSet.h"
#include "data/PgCopyReader.h"

#include <cstring>
#include <libpq-fe.h>

namespace {

// Rows held before a batch is decoded, and the capacity reserved for rows_ up front.
constexpr size_t kCopyDecodeBatch = 1024;

} // namespace

TPgCopyDecoder::TPgCopyDecoder(TPgCellDecoder &cells, TMemDataSet &target)
    : cells_(cells), target_(target), columns_(cells.ColumnCount())
{
    rows_.reserve(kCopyDecodeBatch);
    for (int c = 0; c < columns_; ++c)
        if (cells_.Kept(c))
            kept_.push_back(c);
}

TPgCopyDecoder::~TPgCopyDecoder() { freeRows(); }

void TPgCopyDecoder::Add(char *row, int length)
{
    rows_.emplace_back(row, length);
    if (rows_.size() == kCopyDecodeBatch)
        decodeBatch();
}

bool TPgCopyDecoder::Finish()
{
    if (!rows_.empty())
        decodeBatch();
    return wellFormed_;
}

void TPgCopyDecoder::freeRows()
{
    for (const auto &r : rows_)
        PQfreemem(r.first);
    rows_.clear();
}

// Where each field of each row of the batch starts.
bool TPgCopyDecoder::findFields()
{
    // Each row uses columns + 1 slots: where each field starts, plus one past the row's end. A
    // field's size is then the next start minus one minus its own start.
    const size_t stride = size_t(columns_) + 1;
    starts_.resize(rows_.size() * stride);
    int *start = starts_.data();
    for (const auto &[bytes, length] : rows_) {
        int end = length;
        // The row's trailing newline is not part of the last field.
        if (end > 0 && bytes[end - 1] == '\n')
            --end;
        int at = 0;
        start[0] = 0;
        for (int c = 1; c < columns_; ++c) {
            const char *tab = static_cast<const char *>(std::memchr(bytes + at, '\t', size_t(end - at)));
            if (!tab)
                return false;
            at = int(tab - bytes) + 1;
            start[c] = at;
        }
        // A tab after the last expected field means the row has more fields than there are
        // columns.
        if (std::memchr(bytes + at, '\t', size_t(end - at)))
            return false;
        // end + 1 acts as the spot after an imagined closing tab, so the last field's size follows
        // the same rule. Example: "ab\tc\n" with 2 columns gives starts 0, 3 and 5, so the sizes
        // are 2 and 1.
        start[columns_] = end + 1;
        start += stride;
    }
    return true;
}

void TPgCopyDecoder::decodeBatch()
{
    if (!wellFormed_ || !findFields()) {
        wellFormed_ = false;
        freeRows();
        return;
    }
    TColumnStore &store = target_.LoadedColumns();
    const size_t first = target_.AppendLoadedRows(rows_.size());
    const size_t stride = size_t(columns_) + 1;
    const int *start = starts_.data();
    for (size_t r = 0; r < rows_.size(); ++r, start += stride) {
        const char *bytes = rows_[r].first;
        for (int c : kept_) {
            const char *field = bytes + start[c];
            const int size = start[c + 1] - 1 - start[c];
            // A field without a backslash is passed straight from libpq's buffer. One with a
            // backslash is unescaped into scratch_; Unescape returns false for "\N", which leaves
            // the appended cell NULL.
            if (std::memchr(field, '\\', size_t(size)) == nullptr)
                cells_.Put(store, first + r, c, field, size);
            else if (TPgCopyReader::Unescape(field, size, scratch_))
                cells_.Put(store, first + r, c, scratch_.data(), int(scratch_.size()));
        }
    }
    // Rows are released after every batch, so libpq buffers are held for at most one batch.
    freeRows();
}
