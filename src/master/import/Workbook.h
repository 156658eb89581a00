#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

// A workbook that cannot be read: not a workbook, truncated, damaged, too
// large once unpacked, or holding something the import does not take
// (formula cells without a stored result, merged cells). The message is
// the one the user sees.
class EWorkbookError : public std::runtime_error {
public:
    explicit EWorkbookError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

// A spreadsheet opened for import: its worksheets by name, each read as a
// stream of rows so that a sheet of a million rows never sits in memory as
// a whole. Cells come as null (empty), text, a number (double), a boolean
// or a date (QDate, or QDateTime when it has a time of day).
class TWorkbook {
public:
    // Gets the 1-based row number of the sheet and the row's cells (column
    // A first; trailing empty cells may be missing). False stops the read.
    using TRowFn = std::function<bool(int rowNo, const QVariantList &cells)>;

    virtual ~TWorkbook() = default;

    virtual QStringList SheetNames() const = 0;
    // The number of rows of the sheet as the file states it (the caption
    // row included), or -1 when the file does not say.
    virtual int RowCountHint(int sheet) const = 0;
    // Reads the rows of the sheet in order, every time from the first row.
    // Throws EWorkbookError when the sheet turns out to be damaged.
    virtual void ReadRows(int sheet, const TRowFn &onRow) = 0;

    // Opens a file by its content (.xlsx, the legacy .xls, or a CSV text
    // in UTF-8 or GB18030). Throws EWorkbookError when it is none of these
    // or cannot be read.
    static std::unique_ptr<TWorkbook> Open(const QString &path);

    // The most bytes the parts of an .xlsx may unpack to, all together (a
    // small file that unpacks to gigabytes is refused); tests lower it.
    static qint64 UnpackedLimit();
    static void SetUnpackedLimit(qint64 bytes);

    // What a spreadsheet program itself can hold: a cell is refused before
    // its text grows past these characters, a sheet past these rows.
    static constexpr int kCellCharLimit = 32767;
    static constexpr int kRowLimit = 1048576;
    // The most bytes read for one piece of a file (a line of text, one
    // stretch of sheet XML between two tags) before it is refused: far above
    // any row of real cells, far below what would exhaust the memory.
    static constexpr qint64 kPieceByteLimit = 16 * 1024 * 1024;
    // The refusals, in the user's words, naming the row (and the cell).
    static QString CellTooLong(const QString &cell);
    static QString TooManyRows(const QString &sheet);
    static QString PieceTooLarge(int rowNo);

    // A spreadsheet day number as a date: the 1900 date system with its
    // phantom 29 February 1900, or the 1904 system. A fraction is the time
    // of day; an invalid QVariant for a number out of range.
    static QVariant DateFromSerial(double serial, bool system1904 = false);
};
