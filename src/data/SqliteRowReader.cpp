#include "data/SqliteRowReader.h"

#include "data/MemDataSet.h"
#include "data/RepeatedTexts.h"

#include <QDateTime>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace {

// Results shorter than this are read without the text caches.
constexpr int kCacheFromRow = 256;
// Results shorter than this are read without the worker thread.
constexpr int kPipelineFromRow = 2048;
constexpr int kBatchRows = 1024;
// Batches waiting for the worker at most: bounds the memory of raw copies.
constexpr size_t kMaxQueued = 8;

} // namespace

struct TSqliteRowReader::TColumn {
    int Column; // in the result
    size_t Slot; // field of the data set
    TFieldType Type;
    bool Text; // a String/Memo field: its texts may go through the cache
};

// One cell copied out of the library: the storage class, a number, or the
// place of its bytes (text or blob) in the batch's byte buffer.
struct TSqliteRowReader::TRawCell {
    int Storage;
    int Size;
    union {
        qint64 Int;
        double Real;
        size_t Offset;
    };
};

struct TSqliteRowReader::TBatch {
    std::vector<TRawCell> Cells; // kept columns × rows
    std::string Bytes;
    int Rows = 0;
    void Clear()
    {
        Cells.clear();
        Bytes.clear();
        Rows = 0;
    }
};

namespace {

// A cell whose storage is not the field's own kind: coercions, dates, blobs.
QVariant otherValue(int storage, qint64 integer, double real, const char *bytes, int size, TFieldType type)
{
    switch (type) {
    case TFieldType::Integer:
        if (storage == SQLITE_FLOAT)
            return int(std::llround(real));
        break;
    case TFieldType::Float:
    case TFieldType::Currency:
        if (storage == SQLITE_INTEGER)
            return double(integer);
        if (storage == SQLITE_FLOAT)
            return real;
        break;
    case TFieldType::Boolean:
        if (storage == SQLITE_INTEGER)
            return integer != 0;
        if (storage == SQLITE_FLOAT)
            return real != 0.0;
        break;
    case TFieldType::Blob:
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            return QByteArray(bytes, size);
        break;
    case TFieldType::String:
    case TFieldType::Memo:
        if (storage == SQLITE_FLOAT)
            return QString::number(real, 'g', 15);
        if (storage == SQLITE_INTEGER)
            return QString::number(integer);
        break;
    case TFieldType::DateTime:
        if (storage == SQLITE_TEXT)
            return ParseDateTimeBytes(bytes, size);
        break;
    }
    QString text;
    if (storage == SQLITE_INTEGER)
        text = QString::number(integer);
    else if (storage == SQLITE_FLOAT)
        text = QString::number(real, 'g', 15);
    else
        text = QString::fromUtf8(bytes, size);
    if (type == TFieldType::Blob)
        return text.toUtf8();
    if (type == TFieldType::String || type == TFieldType::Memo)
        return text;
    return CoerceValue(text, type);
}

} // namespace

// The worker thread and the queue of batches between the two threads.
class TSqliteRowReader::TPipeline {
public:
    explicit TPipeline(TSqliteRowReader &reader)
        : reader_(reader), current_(std::make_unique<TBatch>()), worker_([this] { run(); })
    {
    }

    ~TPipeline()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            abandoned_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    TBatch &Current() { return *current_; }

    // Hands the current batch to the worker and starts a fresh one.
    void Hand()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return queued_.size() < kMaxQueued || failure_; });
        rethrowFailure();
        queued_.push_back(std::move(current_));
        if (spare_.empty()) {
            current_ = std::make_unique<TBatch>();
        } else {
            current_ = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        wake_.notify_one();
    }

    void Finish()
    {
        if (current_->Rows > 0)
            Hand();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        wake_.notify_one();
        worker_.join();
        rethrowFailure();
    }

private:
    void rethrowFailure()
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

    void run()
    {
        for (;;) {
            std::unique_ptr<TBatch> batch;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return abandoned_ || finished_ || !queued_.empty(); });
                if (abandoned_ || queued_.empty())
                    return;
                batch = std::move(queued_.front());
                queued_.pop_front();
            }
            try {
                reader_.buildRows(*batch);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                failure_ = std::current_exception();
                room_.notify_all();
                return;
            }
            batch->Clear();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                spare_.push_back(std::move(batch));
            }
            room_.notify_one();
        }
    }

    TSqliteRowReader &reader_;
    std::mutex mutex_;
    std::condition_variable wake_; // work for the worker, or the end
    std::condition_variable room_; // room in the queue, or a failure
    std::deque<std::unique_ptr<TBatch>> queued_;
    std::vector<std::unique_ptr<TBatch>> spare_;
    std::unique_ptr<TBatch> current_;
    std::exception_ptr failure_;
    bool finished_ = false;
    bool abandoned_ = false;
    std::thread worker_; // last: starts once everything above exists
};

TSqliteRowReader::TSqliteRowReader(sqlite3_stmt *stmt, TMemDataSet &target, const std::vector<int> &targets,
                                   const std::vector<TFieldType> &types)
    : stmt_(stmt), target_(target), direct_(std::make_unique<TBatch>())
{
    // The kept columns with their slot and type, worked out once: the row
    // loop runs for every cell of a result (10 million for the whole goods
    // list) and does only what the cell needs.
    for (size_t c = 0; c < targets.size(); ++c) {
        if (targets[c] < 0)
            continue;
        const TFieldType type = types[c];
        columns_.push_back({int(c), size_t(targets[c]), type, type == TFieldType::String || type == TFieldType::Memo});
    }
}

TSqliteRowReader::~TSqliteRowReader() = default;

void TSqliteRowReader::ReadRow()
{
    ++rows_;
    if (rows_ == kCacheFromRow)
        texts_.resize(columns_.size());
    if (!pipeline_ && rows_ < kPipelineFromRow) {
        direct_->Clear();
        copyRow(*direct_);
        buildRows(*direct_);
        return;
    }
    if (!pipeline_)
        pipeline_ = std::make_unique<TPipeline>(*this);
    copyRow(pipeline_->Current());
    if (pipeline_->Current().Rows == kBatchRows)
        pipeline_->Hand();
}

void TSqliteRowReader::Finish()
{
    if (pipeline_)
        pipeline_->Finish();
    pipeline_.reset();
}

// The value objects of the current row are read directly: one call into the
// library per cell. (They are "unprotected" values, used only by the
// connection's own thread, which the library allows.)
void TSqliteRowReader::copyRow(TBatch &batch) const
{
    for (const TColumn &column : columns_) {
        sqlite3_value *value = sqlite3_column_value(stmt_, column.Column);
        TRawCell cell;
        cell.Storage = sqlite3_value_type(value);
        cell.Size = 0;
        switch (cell.Storage) {
        case SQLITE_INTEGER:
            cell.Int = sqlite3_value_int64(value);
            break;
        case SQLITE_FLOAT:
            cell.Real = sqlite3_value_double(value);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *bytes = cell.Storage == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(value))
                                                            : sqlite3_value_blob(value);
            cell.Size = sqlite3_value_bytes(value);
            cell.Offset = batch.Bytes.size();
            if (cell.Size > 0)
                batch.Bytes.append(static_cast<const char *>(bytes), size_t(cell.Size));
            break;
        }
        default:
            cell.Int = 0;
        }
        batch.Cells.push_back(cell);
    }
    ++batch.Rows;
}

void TSqliteRowReader::buildRows(const TBatch &batch)
{
    // The rows go straight into the data set's columns: every cell starts
    // NULL, so NULL cells need no work at all.
    TColumnStore &store = target_.LoadedColumns();
    const size_t first = target_.AppendLoadedRows(size_t(batch.Rows));
    const TRawCell *cell = batch.Cells.data();
    const char *base = batch.Bytes.data();
    for (int r = 0; r < batch.Rows; ++r) {
        const size_t row = first + size_t(r);
        for (size_t c = 0; c < columns_.size(); ++c, ++cell) {
            const TColumn &column = columns_[c];
            if (cell->Storage == SQLITE_NULL)
                continue;
            // The common exact matches first; everything else goes the general way.
            if (column.Text && cell->Storage == SQLITE_TEXT) {
                const char *text = base + cell->Offset;
                store.SetText(row, column.Slot, texts_.empty() ? QString::fromUtf8(text, cell->Size)
                                                               : texts_[c].Get(text, cell->Size));
            } else if ((column.Type == TFieldType::Float || column.Type == TFieldType::Currency)
                       && cell->Storage == SQLITE_FLOAT) {
                store.SetReal(row, column.Slot, cell->Real);
            } else if (column.Type == TFieldType::Integer && cell->Storage == SQLITE_INTEGER) {
                store.SetInt(row, column.Slot, int(cell->Int));
            } else if (column.Type == TFieldType::DateTime && cell->Storage == SQLITE_TEXT) {
                store.SetDateTime(row, column.Slot, ParseDateTimeBytes(base + cell->Offset, cell->Size));
            } else {
                const bool bytes = cell->Storage == SQLITE_TEXT || cell->Storage == SQLITE_BLOB;
                store.Set(row, column.Slot,
                          otherValue(cell->Storage, cell->Storage == SQLITE_INTEGER ? cell->Int : 0,
                                     cell->Storage == SQLITE_FLOAT ? cell->Real : 0.0,
                                     bytes ? base + cell->Offset : nullptr, cell->Size, column.Type));
            }
        }
    }
}
