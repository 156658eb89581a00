/*
 * Maps each export format index to a caption, a dialog filter and an extension from a fixed table,
 * and writes a data set to a file in the chosen format through a save file. Indexes outside the
 * table give empty strings rather than failing; write and commit errors are thrown as
 * std::runtime_error.
 */
#include "print/DataExporter.h"

#include "data/MemDataSet.h"
#include "screens/GridExport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

struct FormatInfo {
    const char *caption;
    const char *filter;
    const char *extension;
};

const FormatInfo kFormats[] = {
    {"文本文件 (*.txt)", "文本文件(*.txt)|*.txt", "txt"},
    {"Microsoft Excel电子表格 (*.xls)", "Microsoft Excel 电子表格 (*.xls)|*.xls", "xls"},
    {"网页 (*.html)", "网页文件(*.htm;*.html)|*.htm;*.html", "html"},
    {"CSV文件 (*.csv)", "CSV文件(*.csv)|*.csv", "csv"},
};

// Returns null for any index outside 0 to FormatCount() - 1, so the table and FormatCount must
// keep the same length.
const FormatInfo *info(int index)
{
    return index >= 0 && index < TDataExporter::FormatCount() ? &kFormats[index] : nullptr;
}

} // namespace

QString TDataExporter::FormatCaption(int index)
{
    return info(index) ? QString::fromUtf8(info(index)->caption) : QString();
}

QString TDataExporter::FormatFilter(int index)
{
    return info(index) ? QString::fromUtf8(info(index)->filter) : QString();
}

QString TDataExporter::FormatExtension(int index)
{
    return info(index) ? QString::fromUtf8(info(index)->extension) : QString();
}

QString TDataExporter::DialogFilter(int index)
{
    // "Name(*.a;*.b)|*.a;*.b" -> "Name(*.a *.b)"
    const QString filter = FormatFilter(index);
    // "网页文件(*.htm;*.html)|*.htm;*.html" becomes "网页文件(*.htm *.html)".
    return filter.section(QLatin1Char('|'), 0, 0).replace(QLatin1Char(';'), QLatin1Char(' '));
}

QString TDataExporter::ChangeExtension(const QString &fileName, const QString &extension)
{
    if (fileName.isEmpty())
        return fileName;
    // Takes the last separator of either kind, so a dot in a folder name is not read as an
    // extension: "a.b/c" with "csv" gives "a.b/c.csv", and "c.txt" gives "c.csv".
    const int slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? fileName.left(dot) : fileName;
    return stem + QLatin1Char('.') + extension;
}

void TDataExporter::Export(TMemDataSet &dataSet, const QList<int> &fieldIndexes, int format, const QString &fileName)
{
    QList<TExportColumn> columns;
    for (int f : fieldIndexes)
        columns.append({f, dataSet.Fields(f)->Caption()});
    // Written beside the target and renamed at the end: a failed export never
    // leaves half a file under the chosen name.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // Html writes a table and Csv uses commas; every other index, Text and Excel included, is
    // written tab-separated.
    if (format == int(TExportFormat::Html))
        TGridExport::WriteHtml(file, dataSet, columns);
    else
        TGridExport::WriteSeparated(file, dataSet, columns,
                                    format == int(TExportFormat::Csv) ? QLatin1Char(',') : QLatin1Char('\t'));
    // Until commit succeeds the target keeps its old content, and a failed commit throws as well.
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}
