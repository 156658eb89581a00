#include "data/PgCopyDecoder.h"

#include "data/MemDataSet.h"
#include "data/PgCopyReader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <libpq-fe.h>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kCopyDecodeBatch = 1024;
// Results shorter than this are decoded on one thread.
constexpr size_t kSecondThreadFromRow = 4096;

} // namespace

// The second thread: decodes its share of the columns of each batch while
// the first thread decodes the other share.
class TPgCopyDecoder::TWorker {
public:
    explicit TWorker(std::function<void(size_t)> job) : job_(std::move(job)), thread_([this] { run(); }) {}

    ~TWorker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Start(size_t firstRow)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            firstRow_ = firstRow;
            pending_ = true;
        }
        wake_.notify_all();
    }

    // Waits for the batch; rethrows what the job threw.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return !pending_; });
        if (failure_) {
            const std::exception_ptr failure = failure_;
            failure_ = nullptr;
            std::rethrow_exception(failure);
        }
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || pending_; });
            if (!pending_)
                return;
            const size_t first = firstRow_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                job_(first);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            failure_ = failure;
            pending_ = false;
            done_.notify_all();
        }
    }

    std::function<void(size_t)> job_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    size_t firstRow_ = 0;
    bool pending_ = false;
    bool quit_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // last: starts once everything above exists
};

TPgCopyDecoder::TPgCopyDecoder(TPgCellDecoder &cells, TMemDataSet &target)
    : cells_(cells), target_(target), columns_(cells.ColumnCount())
{
    rows_.reserve(kCopyDecodeBatch);
    // The kept columns, the dearest first, each to the share with less work.
    std::vector<int> kept;
    for (int c = 0; c < columns_; ++c)
        if (cells_.Cost(c) > 0)
            kept.push_back(c);
    whole_.Columns = kept;
    std::stable_sort(kept.begin(), kept.end(), [this](int a, int b) { return cells_.Cost(a) > cells_.Cost(b); });
    int mine = 0, theirs = 0;
    for (int c : kept) {
        int &load = mine <= theirs ? mine : theirs;
        (mine <= theirs ? mine_ : theirs_).Columns.push_back(c);
        load += cells_.Cost(c);
    }
    std::sort(mine_.Columns.begin(), mine_.Columns.end());
    std::sort(theirs_.Columns.begin(), theirs_.Columns.end());
}

TPgCopyDecoder::~TPgCopyDecoder()
{
    worker_.reset(); // idle between batches
    freeRows();
}

bool TPgCopyDecoder::Add(char *row, int length)
{
    rows_.emplace_back(row, length);
    if (rows_.size() < kCopyDecodeBatch)
        return wellFormed_;
    return decodeBatch();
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
    const size_t stride = size_t(columns_) + 1;
    starts_.resize(rows_.size() * stride);
    int *start = starts_.data();
    for (const auto &[bytes, length] : rows_) {
        int end = length;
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
        if (std::memchr(bytes + at, '\t', size_t(end - at)))
            return false;
        start[columns_] = end + 1;
        start += stride;
    }
    return true;
}

void TPgCopyDecoder::decodeShare(TShare &share, size_t firstRow)
{
    TColumnStore &store = target_.LoadedColumns();
    const size_t stride = size_t(columns_) + 1;
    const int *start = starts_.data();
    for (size_t r = 0; r < rows_.size(); ++r, start += stride) {
        const char *bytes = rows_[r].first;
        for (int c : share.Columns) {
            const char *field = bytes + start[c];
            const int size = start[c + 1] - 1 - start[c];
            if (std::memchr(field, '\\', size_t(size)) == nullptr)
                cells_.Put(store, firstRow + r, c, field, size);
            else if (TPgCopyReader::Unescape(field, size, share.Scratch))
                cells_.Put(store, firstRow + r, c, share.Scratch.data(), int(share.Scratch.size()));
        }
    }
}

bool TPgCopyDecoder::decodeBatch()
{
    if (!wellFormed_ || !findFields()) {
        wellFormed_ = false;
        freeRows();
        return false;
    }
    const size_t first = target_.AppendLoadedRows(rows_.size());
    decoded_ += rows_.size();
    if (!worker_ && decoded_ >= kSecondThreadFromRow && !mine_.Columns.empty() && !theirs_.Columns.empty())
        worker_ = std::make_unique<TWorker>([this](size_t firstRow) { decodeShare(theirs_, firstRow); });
    if (worker_) {
        worker_->Start(first);
        try {
            decodeShare(mine_, first);
        } catch (...) {
            try {
                worker_->Wait();
            } catch (...) {
            }
            throw;
        }
        worker_->Wait();
    } else {
        decodeShare(whole_, first);
    }
    freeRows();
    return true;
}
