#pragma once

#include "data/MemDataSet.h"

#include <QList>
#include <QObject>
#include <functional>

// A table that lives only in memory: the lines of a document being edited
// and the results the system computes itself.
class TZqClientDataSet : public QObject {
    Q_OBJECT
public:
    using TCalcProgressEvent = std::function<void(int count, int position)>;
    using TProgressEvent = std::function<void(int count, int position, const QString &hint)>;

    explicit TZqClientDataSet(QObject *owner = nullptr);

    TMemDataSet *DataSet() const { return dataSet_; }

    // Adds a column. A string column wider than 20 gets the field size
    // min(Size, 140); up to 20 the field keeps the default size 20.
    TField *AddFieldDef(TFieldType type, const QString &name, int size, bool visible,
                        const QString &displayLabel);
    // Adds a column with the type's default size.
    TField *AddField(TFieldType type, const QString &name, bool visible, const QString &displayLabel);
    // Creates the empty table from the columns.
    void CreateDataSet();

    TCalcProgressEvent OnProgress;
    TProgressEvent OnProgress2;
    TCalcProgressEvent &CalcProgressEvent() { return OnProgress; }
    // Milliseconds the last calculation of the set took.
    double LostTime = 0.0;

    void DoProgress(int count, int position, const QString &hint);

    // The AsDatas pattern: every row read into a record by Read, keeping the
    // current row; and every row replaced by the records through Write.
    template <class R, class ReadFn>
    QList<R> ReadRows(ReadFn read)
    {
        QList<R> out;
        if (!dataSet_->Active())
            return out;
        dataSet_->FlushPendingEdits();
        dataSet_->CheckBrowseMode();
        const int position = dataSet_->RecNo();
        dataSet_->DisableControls();
        out.reserve(dataSet_->RecordCount());
        for (dataSet_->First(); !dataSet_->Eof(); dataSet_->Next())
            out.append(read());
        dataSet_->SetRecNo(position);
        dataSet_->EnableControls();
        return out;
    }

    template <class R, class WriteFn>
    void WriteRows(const QList<R> &rows, WriteFn write)
    {
        dataSet_->DisableControls();
        dataSet_->CreateDataSet();
        for (const R &r : rows) {
            dataSet_->Append();
            write(r);
            dataSet_->Post();
        }
        dataSet_->First();
        dataSet_->EnableControls();
    }

protected:
    TMemDataSet *dataSet_;
};
