/*
 * Runs a read on a pool thread and hands the rows back on the owner's thread. Start copies all the
 * worker needs (connection text, statement, parameters, field declarations) into a shared TJob, so
 * the worker touches neither the owner nor the target. The worker fills a fresh TMemDataSet, then
 * under the job's mutex either drops it (owner gone) or moves it to the owner's thread and queues
 * finish, which adopts the rows and sends Finished or Failed.
 */
#include "data/BackgroundRead.h"

#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <mutex>

// Shared by owner and worker through shared_ptr, so it outlives whichever side ends first.
struct TBackgroundRead::TJob {
    std::mutex Mutex;
    TBackgroundRead *Owner; // null once the owner is gone; guarded by Mutex
    // Turns null if the target is destroyed while the read runs; finish checks it.
    QPointer<TMemDataSet> Target;
    QThread *OwnerThread;
    QString ConnStr, Sql;
    TDBParameters Params;
    struct TFieldDecl {
        QString Name;
        TFieldType Type;
        int Size;
    };
    std::vector<TFieldDecl> Fields;
    std::unique_ptr<TMemDataSet> Rows;
    QString Error;
};

TBackgroundRead::TBackgroundRead(QObject *parent) : QObject(parent) {}

TBackgroundRead::~TBackgroundRead()
{
    // Under the mutex, so the worker sees either a live owner it may post to or null, never an
    // owner being destroyed.
    if (job_) {
        std::lock_guard<std::mutex> lock(job_->Mutex);
        job_->Owner = nullptr;
    }
}

bool TBackgroundRead::Start(const QString &connStr, const QString &sql, const TDBParameters &params, TMemDataSet &target)
{
    if (running_)
        return false;
    auto job = std::make_shared<TJob>();
    job->Owner = this;
    job->Target = &target;
    job->OwnerThread = thread();
    job->ConnStr = connStr;
    job->Sql = sql;
    job->Params = params;
    for (int i = 0; i < target.FieldCount(); ++i) {
        const TField *f = target.Fields(i);
        job->Fields.push_back({f->FieldName, f->DataType, f->Size});
    }
    job_ = job;
    running_ = true;
    // The lambda captures only the shared job, never this.
    QThreadPool::globalInstance()->start([job] {
        auto rows = std::make_unique<TMemDataSet>();
        try {
            for (const auto &f : job->Fields)
                rows->AddField(f.Name, f.Type, f.Size);
            TDatabase db;
            QString error;
            if (!db.TryConnect(job->ConnStr, error))
                throw EDatabaseError(error);
            db.OpenQuery(job->Sql, job->Params, *rows);
        } catch (const EDatabaseError &e) {
            job->Error = e.Message();
            rows.reset();
        } catch (const std::exception &e) {
            job->Error = QString::fromLocal8Bit(e.what());
            rows.reset();
        }
        std::lock_guard<std::mutex> lock(job->Mutex);
        TBackgroundRead *owner = job->Owner;
        if (!owner)
            return; // nobody waits for the rows: they go with this thread
        // The rows were created on the pool thread; moving them lets the owner's thread hold them
        // once adopted.
        if (rows)
            rows->moveToThread(job->OwnerThread);
        job->Rows = std::move(rows);
        // Qt does not run a queued functor whose context object, here the owner, is destroyed
        // before it is delivered.
        QMetaObject::invokeMethod(owner, [owner, job] { owner->finish(job); }, Qt::QueuedConnection);
    });
    return true;
}

void TBackgroundRead::finish(const std::shared_ptr<TJob> &job)
{
    // Only the job Start last stored is accepted.
    if (job != job_)
        return;
    running_ = false;
    job_.reset();
    std::unique_ptr<TMemDataSet> rows;
    QString error;
    {
        std::lock_guard<std::mutex> lock(job->Mutex);
        rows = std::move(job->Rows);
        error = job->Error;
    }
    // A target destroyed meanwhile also ends here, with Error empty if the read itself worked.
    if (!rows || !job->Target) {
        emit Failed(error);
        return;
    }
    try {
        job->Target->AdoptRows(*rows);
    } catch (const EDatabaseError &e) {
        emit Failed(e.Message());
        return;
    }
    emit Finished(job->Target->RecordCount());
}
