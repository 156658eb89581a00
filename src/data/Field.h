#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TMemDataSet;

enum class TFieldType { Integer, Float, Currency, String, Memo, DateTime, Boolean, Blob };

// One column of an in-memory data set: its name and type and how grids show
// it. Reading and writing a field addresses the data set's current row.
class TField {
public:
    TField(TMemDataSet *dataSet, int index, const QString &name, TFieldType type, int size);

    QString FieldName;
    TFieldType DataType;
    int Size;
    bool Visible = true;
    bool ReadOnly = false;
    // Shown in grids only when the user chooses the column ("列选择"): a
    // column a clerk never needs, or one that cannot hold a value here.
    bool HiddenByDefault = false;
    QString DisplayLabel; // caption in grids; the field name when empty
    int DisplayWidth = 0; // pixels in grids; 0 = the grid's default
    QString DisplayFormat; // number format (FormatFloat); currency fields: ",0.00"

    int Index() const { return index_; }
    TMemDataSet *DataSet() const { return dataSet_; }
    QString Caption() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
    bool IsNumeric() const
    {
        return DataType == TFieldType::Integer || DataType == TFieldType::Float
            || DataType == TFieldType::Currency;
    }

    QVariant Value() const;
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }
    bool IsNull() const { return Value().isNull(); }

    // A NULL reads as 0, empty text, an invalid date-time or false.
    int AsInteger() const;
    double AsFloat() const;
    QString AsString() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

    // The text a grid shows for the current row.
    QString DisplayText() const { return FormatValue(Value()); }
    QString FormatValue(const QVariant &value) const;

private:
    friend class TMemDataSet;
    TMemDataSet *dataSet_;
    int index_;
};

// Converts a value read from a database or typed by code to the storage form
// of a field type (int, double, QString, QDateTime, bool, QByteArray or null).
// Throws EDatabaseError when text cannot be converted.
QVariant CoerceValue(const QVariant &value, TFieldType type);

// Reads "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss[.zzz]" or the ISO "T" form.
QDateTime ParseDateTimeText(const QString &text);
// The same over UTF-8 bytes, without making a string first.
QDateTime ParseDateTimeBytes(const char *text, int length);
// The text a date-time is stored as on the embedded engine and shown as:
// "yyyy-MM-dd" at midnight, else "yyyy-MM-dd hh:mm:ss".
QString DateTimeToText(const QDateTime &value);

// Shared numeric readers: NULL and unconvertible values count as 0.
int VariantToInt(const QVariant &value);
double VariantToDouble(const QVariant &value);
