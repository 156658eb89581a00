#include "data/ChangeNotices.h"

#include "data/Database.h"
#include "data/Exceptions.h"

#include <QTimer>
#include <libpq-fe.h>

namespace {

const char *kindName(RChangeNotice::Kind kind)
{
    switch (kind) {
    case RChangeNotice::Kind::Audited:
        return "audited";
    case RChangeNotice::Kind::Deleted:
        return "deleted";
    case RChangeNotice::Kind::Saved:
        break;
    }
    return "saved";
}

PGconn *serverConnection(TDatabase &db)
{
    const QVariant handle = db.DriverHandle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

QString RChangeNotice::Payload() const
{
    return QStringLiteral("%1 %2 %3").arg(Table).arg(Id).arg(QLatin1String(kindName(What)));
}

bool RChangeNotice::FromPayload(const QString &payload, RChangeNotice &notice)
{
    const QStringList parts = payload.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    notice.Table = parts[0];
    notice.Id = parts[1].toInt(&ok);
    notice.What = parts[2] == QLatin1String("audited") ? Kind::Audited
        : parts[2] == QLatin1String("deleted")         ? Kind::Deleted
                                                       : Kind::Saved;
    return ok && !notice.Table.isEmpty();
}

TChangeNotices &TChangeNotices::Instance()
{
    static TChangeNotices *notices = new TChangeNotices; // lives as long as the program
    return *notices;
}

TChangeNotices::TChangeNotices() : timer_(new QTimer(this))
{
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &TChangeNotices::Poll);
}

QString TChangeNotices::Channel() { return QStringLiteral("xiangbo_change"); }

void TChangeNotices::Listen(TDatabase &db)
{
    db_ = &db;
    listeningOn_ = 0;
    timer_->start();
    Poll(); // listening from now on, not from the first tick
}

void TChangeNotices::Stop()
{
    timer_->stop();
    db_ = nullptr;
    listeningOn_ = 0;
}

void TChangeNotices::Publish(const RChangeNotice &notice) { emit Changed(notice); }

void TChangeNotices::Poll()
{
    // Never inside the program's own work: a statement running (a reader
    // lets events through between rows), a transaction open, or no
    // connection (the next statement opens it again, not this timer).
    if (!db_ || !db_->Connected() || db_->Busy() || db_->TransactionDepth() > 0
        || db_->Dialect() != TSqlDialect::Postgres)
        return;
    try {
        if (listeningOn_ != db_->OpenSerial()) {
            db_->ExecDirect(QStringLiteral("listen %1").arg(Channel()));
            listeningOn_ = db_->OpenSerial();
        }
        PGconn *conn = serverConnection(*db_);
        if (!conn || PQconsumeInput(conn) == 0)
            return;
        const int self = PQbackendPID(conn);
        QList<RChangeNotice> received;
        while (PGnotify *n = PQnotifies(conn)) {
            RChangeNotice notice;
            // This program's own changes were announced at their commit.
            if (n->be_pid != self && RChangeNotice::FromPayload(QString::fromUtf8(n->extra), notice)) {
                notice.Elsewhere = true;
                received << notice;
            }
            PQfreemem(n);
        }
        for (const RChangeNotice &notice : std::as_const(received))
            emit Changed(notice);
    } catch (const EDatabaseError &) {
        listeningOn_ = 0; // listened again once the connection is back
    }
}
