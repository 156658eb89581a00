#pragma once

#include "master/import/Workbook.h"

#include <QHash>
#include <vector>

class TZipArchive;

// An Office Open XML workbook (.xlsx): the zip parts (TZipArchive)
// parsed as they unpack (QXmlStreamReader fed chunk by chunk), so that a
// sheet is never held whole and the unpacked size is counted as it grows.
// Shared and inline strings, numbers, booleans, dates in the 1900 or 1904
// system (by the cell's number format), formula cells by their stored
// result. Merged cells and formulas without a stored result are refused.
class TXlsxWorkbook : public TWorkbook {
public:
    // Reads the workbook's sheet list, relations, styles and shared
    // strings; throws EWorkbookError when the file is damaged.
    explicit TXlsxWorkbook(const QString &path);
    ~TXlsxWorkbook() override;

    QStringList SheetNames() const override { return sheetNames_; }
    int RowCountHint(int sheet) const override;
    void ReadRows(int sheet, const TRowFn &onRow) override;

private:
    class TPart;
    void readWorkbookPart();
    void readRelations();
    void readStyles(const QString &part);
    void readSharedStrings(const QString &part);
    QVariant cellValue(const QString &type, int style, const QString &text, int rowNo, int col) const;

    QString path_;
    std::unique_ptr<TZipArchive> zip_;
    qint64 budget_; // unpacked bytes still allowed
    bool date1904_ = false;
    QStringList sheetNames_;
    QStringList sheetRelIds_;
    QStringList sheetParts_;
    QHash<QString, QString> relTargets_; // relation Id -> part name
    QString sharedStringsPart_;
    QString stylesPart_;
    QStringList sharedStrings_;
    std::vector<bool> dateStyles_; // per cell format: a date format
    mutable QHash<int, int> rowHints_;
};
