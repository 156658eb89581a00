/*
 * Writes spreadsheet workbooks with libxlsxwriter into an "examples" folder under the
 * application's local data location, falling back to the temporary folder when that location is
 * empty. Write puts a bold caption row first, then the rows a callback supplies, as numbers, dates
 * or text. The file is first written under a ".part" name and then moved over the target. WriteFor
 * builds the captions from an importer's ImportFields and writes them to the importer's example
 * path.
 */
#include "master/import/ExampleWorkbook.h"

#include "data/Field.h"
#include "master/import/MasterImporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>
#include <xlsxwriter.h>

QString ExampleWorkbook::Folder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("examples"));
}

QString ExampleWorkbook::PathFor(const TMasterImporter &importer)
{
    // The file name comes from the importer's ExampleName.
    return QDir(Folder()).filePath(importer.ExampleName());
}

void ExampleWorkbook::Write(const QString &path, const QStringList &captions, const TNextRow &nextRow,
                            const QString &sheetName)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and moved over the old file, so a failed write leaves
    // no half workbook behind.
    const QString temp = path + QStringLiteral(".part");
    // The C library takes a local 8-bit file name, hence encodeName.
    const QByteArray tempName = QFile::encodeName(temp);
    // With rows, each goes straight to the file (its texts inline), so a
    // large workbook needs no memory; captions alone share their strings.
    lxw_workbook_options options{};
    // In constant-memory mode cells must be written row by row in order, which the loop below
    // does.
    options.constant_memory = nextRow ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        throw std::runtime_error(QStringLiteral("无法创建文件 %1").arg(temp).toStdString());
    const QByteArray sheetText = sheetName.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetText.constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int i = 0; i < captions.size(); ++i) {
        const QByteArray text = captions[i].toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(i), text.constData(), bold);
        // Each caption column gets a width of 14.
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), 14, nullptr);
    }
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    QVariantList row;
    // Data starts at row 1, below the captions; the list is cleared after each row so the callback
    // fills a fresh one, and the loop ends when it answers false.
    for (lxw_row_t r = 1; nextRow && nextRow(row); ++r, row.clear()) {
        for (int i = 0; i < row.size(); ++i) {
            const QVariant &v = row[i];
            const lxw_col_t c = lxw_col_t(i);
            // Null or invalid cells are left blank.
            if (v.isNull() || !v.isValid())
                continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                // Only Int, LongLong and Double become numbers; every other type, including bool,
                // goes through toString as text.
                worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                // Milliseconds are dropped; a QDate converts to midnight, and the format shows
                // only the date.
                lxw_datetime when{dt.date().year(), dt.date().month(), dt.date().day(),
                                  dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(sheet, r, c, &when, dateFormat);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                worksheet_write_string(sheet, r, c, text.constData(), nullptr);
            }
            }
        }
    }
    // Closing writes the file; on failure the ".part" file is removed and the library's message is
    // added to the error.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw std::runtime_error(QStringLiteral("无法写入文件 %1: %2")
                                     .arg(path, QString::fromUtf8(lxw_strerror(rc)))
                                     .toStdString());
    }
    // The old file goes first because QFile::rename does not replace an existing target.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw std::runtime_error(QStringLiteral("无法写入文件 %1").arg(path).toStdString());
    }
}

QString ExampleWorkbook::WriteFor(const TMasterImporter &importer)
{
    QStringList captions;
    // Captions follow the order of ImportFields, one column each.
    for (const TField *field : importer.ImportFields())
        captions << field->Caption();
    const QString path = PathFor(importer);
    Write(path, captions);
    // Returns where the workbook was written.
    return path;
}
