#pragma once

#include "data/DBParameter.h"

#include <QList>
#include <QString>
#include <functional>

class TDatabase;
class TMemDataSet;

// Reads Sql once per chunk of Values, "%1" in Sql standing for the chunk
// as an in-list of bound parameters (":v0,:v1,..."; a value is never
// written into the text), with Params bound besides; Row is called for
// every row of every chunk. Nothing is read when Values is empty.
void OpenInChunks(TDatabase &db, const QString &sql, const QList<int> &values, const TDBParameters &params,
                  const std::function<void(const TMemDataSet &rows, int row)> &row);
