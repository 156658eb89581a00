#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// One named value of a parameterised statement; the SQL text carries it as :Name.
struct TDBParameter {
    QString Name;
    QVariant Value;
};

// One named blob value (:Name in the SQL text).
struct TxDBParameter {
    QString Name;
    QByteArray Stream;
};

using TDBParameters = QList<TDBParameter>;
using TxDBParameters = QList<TxDBParameter>;

inline TDBParameter DBParam(const QString &name, const QVariant &value) { return {name, value}; }
inline TxDBParameter BlobParam(const QString &name, const QByteArray &stream) { return {name, stream}; }
