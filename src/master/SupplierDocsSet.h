#pragma once

#include "data/ZqClientDataSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QVariant>
#include <stdexcept>

// One stored file of a supplier, without its content. DocFrom is the full
// path of the file to store with a new document (not a column).
struct RSupplierDoc {
    int dlId = 0;
    int SupplierId = 0;
    QVariant BizDate;
    QString Handman;
    QString DocName;
    QString dlNotes;
    QString Billman;
    QDateTime BillTime;
    QString DocFrom;
};
using RSupplierDocs = QList<RSupplierDoc>;

// The stored files of one supplier in memory (the table supplierdocs). The
// file content is never held here: it is written once at insert and read
// back on demand with LoadDocData.
class TSupplierDocsSet : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TSupplierDocsSet(QObject *owner = nullptr);

    TField *dlIdFld;
    TField *SupplierIdFld;
    TField *BizDateFld;
    TField *HandmanFld;
    TField *DocNameFld;
    TField *DocFromFld;
    TField *dlNotesFld;
    TField *BillmanFld;
    TField *BillTimeFld;

    static void ReadDocs(int supplierId, RSupplierDocs &docs);
    // The rows of one supplier, the first one current.
    void LoadDocs(int supplierId);
    // The current row; a cleared record when there is none.
    RSupplierDoc CurrentDoc() const;

    // Updates the descriptive columns when dlId > 0 (the content is never
    // replaced); otherwise reads the file DocFrom whole and inserts it with a
    // new dlId written back. A file that cannot be read throws
    // EDocFileError and inserts nothing. True when exactly one row was written.
    static bool SaveDoc(RSupplierDoc &doc);
    // SaveDoc, and on success the row with that dlId edited or appended.
    bool SaveRow(RSupplierDoc &doc);
    static bool DeleteDoc(int dlId);
    // DeleteDoc of the current row, which leaves on success; false when empty.
    bool DeleteCurrent();
    // The stored content; true when exactly one row has dlId.
    static bool LoadDocData(int dlId, QByteArray &data);

private:
    // The current row's fields from a document record.
    void setFields(const RSupplierDoc &doc);
};

// A document file that could not be read, with the platform's text.
class EDocFileError : public std::runtime_error {
public:
    explicit EDocFileError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};
