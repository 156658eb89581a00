#pragma once

#include "data/DBParameter.h"

#include <QObject>
#include <QString>
#include <memory>

class TMemDataSet;

// Reads a statement without holding up the screen: on a connection of its
// own (the program's connection serves one thread only) in a pool thread,
// into a private set with the target's fields. When done, on this object's
// thread, the rows go into the target (TMemDataSet::AdoptRows) and Finished
// is sent; a failure sends Failed with the driver's text and leaves the
// target as it was. One read at a time: Start refuses a second one while
// the first is running. Destroying this object while a read runs drops its
// rows when they come.
class TBackgroundRead : public QObject {
    Q_OBJECT
public:
    explicit TBackgroundRead(QObject *parent = nullptr);
    ~TBackgroundRead() override;

    // False (nothing started) while a read is running.
    bool Start(const QString &connStr, const QString &sql, const TDBParameters &params, TMemDataSet &target);
    bool Running() const { return running_; }

signals:
    void Finished(int rows);
    void Failed(const QString &driverText);

private:
    struct TJob;
    void finish(const std::shared_ptr<TJob> &job);

    std::shared_ptr<TJob> job_;
    bool running_ = false;
};
