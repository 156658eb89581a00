#include "master/import/XlsWorkbook.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace {

// Turns the library's return codes into user messages; any other code is shown by its number.
QString xlsFailure(int rc)
{
    switch (rc) {
    case FREEXL_INVALID_CFBF_HEADER:
        return QStringLiteral("文件不是 Excel 工作簿(.xls),无法导入.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足,无法读取该 Excel 文件.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有 Excel 工作簿,无法导入.");
    default:
        return QStringLiteral("Excel 文件已损坏或不完整,无法读取(错误 %1).").arg(rc);
    }
}

} // namespace

TXlsWorkbook::TXlsWorkbook(const QString &path)
{
    // freexl takes a C file name, so the path is converted with Qt's local file name encoding.
    const QByteArray local = QFile::encodeName(path);
    const int rc = freexl_open(local.constData(), &handle_);
    if (rc != FREEXL_OK)
        throw EWorkbookError(xlsFailure(rc));
    unsigned int password = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        throw EWorkbookError(QStringLiteral("该 Excel 文件设有密码保护,请取消密码后再导入."));
    unsigned int count = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
        throw EWorkbookError(QStringLiteral("Excel 文件中没有工作表."));
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        // A name that cannot be read is reported as a damaged file.
        if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            throw EWorkbookError(xlsFailure(FREEXL_CRAFTED_FILE));
        sheetNames_ << QString::fromUtf8(name);
    }
}

TXlsWorkbook::~TXlsWorkbook()
{
    // handle_ stays null when freexl_open failed.
    if (handle_)
        freexl_close(handle_);
}

void TXlsWorkbook::select(int sheet) const
{
    if (sheet < 0 || sheet >= sheetNames_.size())
        throw EWorkbookError(QStringLiteral("工作表不存在"));
    const int rc = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(sheet));
    if (rc != FREEXL_OK)
        throw EWorkbookError(xlsFailure(rc));
}

// A bad index or a failed select gives -1 and not an exception, because the count is only a hint.
int TXlsWorkbook::RowCountHint(int sheet) const
{
    try {
        select(sheet);
    } catch (const EWorkbookError &) {
        return -1;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK)
        return -1;
    // Counts every row the sheet's dimensions cover, the caption row included.
    return int(rows);
}

void TXlsWorkbook::ReadRows(int sheet, const TRowFn &onRow)
{
    select(sheet);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK)
        throw EWorkbookError(xlsFailure(FREEXL_CRAFTED_FILE));
    QVariantList cells;
    // freexl rows are 0-based; onRow gets r + 1 as the 1-based sheet row.
    for (unsigned int r = 0; r < rows; ++r) {
        cells.clear();
        // Every row gets cols cells, so trailing empty cells come as nulls and are not left out.
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            const int rc = freexl_get_cell_value(handle_, r, c, &cell);
            if (rc != FREEXL_OK)
                throw EWorkbookError(xlsFailure(rc));
            // Stays a null QVariant for empty cells and for any type not handled below.
            QVariant value;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                value = double(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                value = cell.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                value = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
                // A text that does not parse as an ISO date yields an invalid QDate.
                value = QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
                break;
            case FREEXL_CELL_DATETIME:
                value = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                break;
            case FREEXL_CELL_TIME:
                // Kept as text, because TWorkbook has no time-only cell type.
                value = QString::fromLatin1(cell.value.text_value);
                break;
            default:
                break;
            }
            cells << value;
        }
        // The loop also ends when onRow returns false.
        if (!onRow(int(r) + 1, cells))
            return;
    }
}
