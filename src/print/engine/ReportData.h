#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TMemDataSet;

// What a template reads from: the print variables (the user data set "u")
// and the program's data sets under their names. The data sets are not owned.
class TReportData {
public:
    static constexpr QLatin1String UserDataSet{"u"};

    // An empty Name is ignored; an empty Value is stored as one space.
    void AddVar(const QString &name, const QString &value);
    void AddDataSet(const QString &name, TMemDataSet *dataSet);
    void Clear();

    // The value of the variable Name; a name that is not a variable answers
    // with the name itself.
    QString VarValue(const QString &name) const;
    bool HasVar(const QString &name) const;
    TMemDataSet *DataSet(const QString &name) const; // case-insensitive; nullptr when missing

    const QList<QPair<QString, QString>> &Vars() const { return vars_; }
    const QList<QPair<QString, TMemDataSet *>> &DataSets() const { return dataSets_; }

private:
    QList<QPair<QString, QString>> vars_;
    QList<QPair<QString, TMemDataSet *>> dataSets_;
};
