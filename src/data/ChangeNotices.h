#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QTimer;
class TDatabase;

// A document saved, audited or deleted: its header table and Id, and
// whether another workstation did it (false: this program, another of its
// windows perhaps).
struct RChangeNotice {
    enum class Kind { Saved, Audited, Deleted };
    QString Table;
    int Id = 0;
    Kind What = Kind::Saved;
    bool Elsewhere = false;

    QString Payload() const;
    static bool FromPayload(const QString &payload, RChangeNotice &notice);
    bool operator==(const RChangeNotice &o) const
    {
        return Table == o.Table && Id == o.Id && What == o.What && Elsewhere == o.Elsewhere;
    }
};

// Where the program learns what changed while its screens are open. The
// stores name every document they write (TDatabase::NoteChange); a change
// is announced here once its transaction has committed, for this program's
// own windows, and on the server it travels to every other workstation as
// a notice of the committing transaction (NOTIFY), which the listening
// connection collects twice a second while the program is idle.
class TChangeNotices : public QObject {
    Q_OBJECT
public:
    static TChangeNotices &Instance();

    // Announces the committed changes of Db (only the connection listened
    // to, the program's own; others only tell the server).
    void Listen(TDatabase &db);
    void Stop();
    bool IsListening(const TDatabase &db) const { return db_ == &db; }

    // The channel the server carries the notices on.
    static QString Channel();

    // Collects the server's notices now (the timer's work; tests call it).
    void Poll();

    // A committed change of this program.
    void Publish(const RChangeNotice &notice);

signals:
    void Changed(const RChangeNotice &notice);

private:
    TChangeNotices();

    TDatabase *db_ = nullptr;
    QTimer *timer_;
    quint64 listeningOn_ = 0; // the opening of the connection that listens
};
