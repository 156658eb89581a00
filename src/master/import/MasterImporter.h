#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

class TField;
class TMemDataSet;
class TRecordSet;
class TSourceSheet;

// A row of a workbook that cannot become a master row (a value its target
// field cannot take); names the row and the field.
class EImportError : public std::runtime_error {
public:
    explicit EImportError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

// The import side of one master list: the list's set opened empty (all
// fields, no rows) to which the wizard appends the workbook's rows, the
// target fields in order, and the save of all appended rows in one
// transaction. Derived classes name the set, the fields and the save.
class TMasterImporter {
public:
    // Position and maximum of a long step; the wizard moves its bar.
    using TProgressFn = std::function<void(int position, int maximum)>;

    virtual ~TMasterImporter();

    // The target fields, in order (their display labels are the captions).
    QList<TField *> ImportFields() const;
    // Sets the target field of the row being appended; the field converts
    // the value and throws when it cannot.
    void ImportValue(TField *target, const QVariant &value);
    // Stores every appended row from the first as a new master row, in one
    // transaction. False (nothing stored, ErrorText says which row) when a
    // store did not write exactly one row; an error of the database also
    // rolls everything back and is thrown as EImportError naming the row.
    bool ImportSave(const TProgressFn &progress = {});
    QString ErrorText() const { return errorText_; }

    // The appended rows.
    TMemDataSet *Rows() const;
    // Closes and reopens the set empty (drops every appended row).
    void Reopen();

    // For each target field (ImportFields order) the source column index
    // whose title equals the field's caption, or -1.
    QList<int> AutoMapping(const QStringList &sourceCaptions) const;
    // Appends a row per data row of Source that is not blank, setting each
    // target from its mapped source column (-1: left null). A value that
    // cannot be converted stops the load with EImportError naming the sheet
    // row and the field, and no row stays appended. Returns the rows
    // appended. A row whose code or name (the key fields) is blank is
    // refused the same way.
    int LoadRows(const TSourceSheet &source, const QList<int> &mapping, const TProgressFn &progress = {});

    // Reads the codes and names already stored, for RowExists.
    void ReadExisting();
    // Whether the appended row at Index (a visible position) has a code or
    // name that is already stored (ReadExisting first).
    bool RowExists(int index) const;
    // "编码或名称" style words for what RowExists compares.
    QString ExistingWhat() const { return existingWhat_; }

    // The grid layout of the review page and the example workbook's file
    // name (in the program's folder).
    int LayoutId() const { return layoutId_; }
    QString ExampleName() const { return exampleName_; }

protected:
    TMasterImporter() = default;
    // The derived class's set; called only after construction.
    virtual TRecordSet &Target() const = 0;
    virtual void OpenEmpty() = 0;
    // Stores the current row as a new master row (Id 0); true when one row
    // was written.
    virtual bool SaveCurrent() = 0;

    QStringList FieldNames;
    // Fields whose stored values RowExists compares, with the table.
    QStringList KeyFieldNames;
    QString KeyTable;
    QString existingWhat_;
    int layoutId_ = 0;
    QString exampleName_;

private:
    std::vector<QSet<QString>> existing_; // per key field
    QString errorText_;
};
