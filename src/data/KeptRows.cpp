#include "data/KeptRows.h"

#include "data/Exceptions.h"
#include "data/MemDataSet.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>

namespace kept_rows {

struct TEntry {
    QString Marker;
    std::unique_ptr<TMemDataSet> Rows;
    QTimer *Expiry = nullptr; // the holder's child
};

// Lives as long as the application object: the rows go with it, not with
// the static data after it.
class THolder : public QObject {
public:
    explicit THolder(QObject *parent) : QObject(parent) {}
    std::map<QString, TEntry> Entries;

    // Takes the entry out; its timer may be the one now firing, so it goes later.
    TEntry Remove(std::map<QString, TEntry>::iterator it)
    {
        TEntry entry = std::move(it->second);
        Entries.erase(it);
        entry.Expiry->stop();
        entry.Expiry->deleteLater();
        entry.Expiry = nullptr;
        return entry;
    }
};

THolder *holder(bool create)
{
    static QPointer<THolder> instance;
    if (!instance && create && QCoreApplication::instance())
        instance = new THolder(QCoreApplication::instance());
    return instance;
}

} // namespace kept_rows

namespace KeptRows {

void Keep(const QString &name, const QString &marker, TMemDataSet &from)
{
    Drop(name);
    kept_rows::THolder *h = kept_rows::holder(true);
    // A row in the middle of an edit is not what the database holds.
    if (!h || marker.isEmpty() || from.GetState() != TMemDataSet::State::Browse)
        return;
    kept_rows::TEntry entry;
    entry.Marker = marker;
    entry.Rows = std::make_unique<TMemDataSet>();
    for (int i = 0; i < from.FieldCount(); ++i) {
        const TField *f = from.Fields(i);
        entry.Rows->AddField(f->FieldName, f->DataType, f->Size);
    }
    entry.Rows->AdoptRows(from);
    entry.Expiry = new QTimer(h);
    entry.Expiry->setSingleShot(true);
    QObject::connect(entry.Expiry, &QTimer::timeout, h, [name] { Drop(name); });
    entry.Expiry->start(KeepForMs);
    h->Entries[name] = std::move(entry);
}

bool Take(const QString &name, const QString &marker, TMemDataSet &target)
{
    kept_rows::THolder *h = kept_rows::holder(false);
    if (!h)
        return false;
    const auto it = h->Entries.find(name);
    if (it == h->Entries.end())
        return false;
    kept_rows::TEntry entry = h->Remove(it);
    if (entry.Marker != marker || marker.isEmpty())
        return false;
    try {
        target.AdoptRows(*entry.Rows);
    } catch (const EDatabaseError &) {
        return false; // other fields than when they were kept
    }
    return true;
}

bool Holds(const QString &name)
{
    const kept_rows::THolder *h = kept_rows::holder(false);
    return h && h->Entries.count(name) > 0;
}

void Drop(const QString &name)
{
    kept_rows::THolder *h = kept_rows::holder(false);
    if (!h)
        return;
    const auto it = h->Entries.find(name);
    if (it != h->Entries.end())
        h->Remove(it);
}

} // namespace KeptRows
