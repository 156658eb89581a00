#pragma once

#include "master/import/Workbook.h"

// A comma-separated text as a workbook of one sheet (named after the file):
// UTF-8 (with or without a byte order mark) or, when the text is not valid
// UTF-8, GB18030. The separator is the one of comma, semicolon and tab
// that the first line uses most. Quoted fields may hold separators, quotes
// ("" for one) and line breaks. Cells are texts; empty ones are null.
class TCsvWorkbook : public TWorkbook {
public:
    explicit TCsvWorkbook(const QString &path);

    // A text file: no NUL bytes at the start (binary files have them).
    static bool LooksLikeText(const QString &path);
    // A web page or an XML file (a spreadsheet program saves either under
    // an .xls name): it starts, after a byte order mark and blanks, with a
    // tag such as <html, <table, <!DOCTYPE or <?xml.
    static bool LooksLikeMarkup(const QString &path);

    QStringList SheetNames() const override { return {sheetName_}; }
    int RowCountHint(int sheet) const override;
    void ReadRows(int sheet, const TRowFn &onRow) override;

    // "UTF-8" or "GB18030": what the file was read as.
    QString Encoding() const { return encoding_; }

private:
    QString path_;
    QString sheetName_;
    QString encoding_;
    bool bom_ = false;
    mutable int rowHint_ = -2;
};
