#pragma once

#include "data/QuerySet.h"

// A query set that holds a whole small table for a list screen, and the
// shared set for scalar queries.
class TRecordSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TRecordSet(QObject *owner = nullptr);

    TField *AddField(TFieldType type, const QString &name, int size, bool visible,
                     const QString &displayLabel) override;

    // Deletes the current in-memory row if there is one.
    virtual void DeleteCurrent();
    // Deletes every in-memory row.
    virtual void DeleteAll();
    // The text of Field in every row joined by Separator; the cursor ends
    // after the last row.
    QString JoinValues(const TField *field, const QString &separator);
    // Reopens with the same SQL when open; nothing when closed.
    void Requery();

    // Scalar helpers over the first row.
    QVariant FirstValue(int column = 0) const;
    bool IsEmpty() const { return dataSet_->IsEmpty(); }
};
