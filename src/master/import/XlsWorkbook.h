#pragma once

#include "master/import/Workbook.h"

// A legacy Excel workbook (.xls, BIFF in a compound file) read with
// freexl. The library reads a sheet into memory when it is selected; the
// format holds at most 65,536 rows, so that stays small.
class TXlsWorkbook : public TWorkbook {
public:
    // Throws EWorkbookError when the file cannot be read.
    explicit TXlsWorkbook(const QString &path);
    ~TXlsWorkbook() override;

    QStringList SheetNames() const override { return sheetNames_; }
    int RowCountHint(int sheet) const override;
    void ReadRows(int sheet, const TRowFn &onRow) override;

private:
    void select(int sheet) const;

    const void *handle_ = nullptr;
    QStringList sheetNames_;
};
