#include "master/import/Workbook.h"

#include "master/import/CsvWorkbook.h"
#include "master/import/XlsWorkbook.h"
#include "master/import/XlsxWorkbook.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>

namespace {

// Several hundred megabytes of sheet XML is a very large but real workbook
// (a million rows); beyond this it is a bomb or nothing the import can use.
std::atomic<qint64> unpackedLimit{qint64(2) * 1024 * 1024 * 1024};

} // namespace

qint64 TWorkbook::UnpackedLimit() { return unpackedLimit.load(); }
void TWorkbook::SetUnpackedLimit(qint64 bytes) { unpackedLimit.store(bytes); }

QString TWorkbook::CellTooLong(const QString &cell)
{
    return QStringLiteral("单元格 %1 超过 %2 个字符,不能导入.").arg(cell).arg(kCellCharLimit);
}

QString TWorkbook::TooManyRows(const QString &sheet)
{
    return QStringLiteral("工作表 %1 超过 %2 行,不能导入.").arg(sheet).arg(kRowLimit);
}

QString TWorkbook::PieceTooLarge(int rowNo)
{
    const QString where = rowNo > 0 ? QStringLiteral("文件第 %1 行一带").arg(rowNo) : QStringLiteral("文件中");
    return QStringLiteral("%1有超过 %2 MB 的连续内容,不是可以导入的数据.").arg(where).arg(kPieceByteLimit / (1024 * 1024));
}

std::unique_ptr<TWorkbook> TWorkbook::Open(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw EWorkbookError(QStringLiteral("无法打开文件 %1").arg(path));
    const QByteArray head = file.read(8);
    file.close();
    // The content decides how the file is read; a name that promises
    // another kind is refused rather than read as something it is not (a
    // web page saved as .xls would otherwise become rows of markup).
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool namedWorkbook = suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
    const bool namedText = suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
    const bool zip = head.startsWith("PK\x03\x04");
    const bool compound = head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    if ((zip || compound) && namedText)
        throw EWorkbookError(
            QStringLiteral("文件 %1 的扩展名是 .%2,内容却是 Excel 工作簿,无法导入.\r\n请把扩展名改为 .%3 后再导入.")
                .arg(path, suffix, zip ? QStringLiteral("xlsx") : QStringLiteral("xls")));
    if (zip)
        return std::make_unique<TXlsxWorkbook>(path);
    if (compound)
        return std::make_unique<TXlsWorkbook>(path);
    if (TCsvWorkbook::LooksLikeMarkup(path))
        throw EWorkbookError(QStringLiteral("文件 %1 是网页或 XML 文件,不是 Excel 工作簿或 CSV 文本,无法导入.\r\n"
                                            "请在 Excel 中打开它,另存为 Excel 工作簿后再导入.")
                                 .arg(path));
    if (namedWorkbook && TCsvWorkbook::LooksLikeText(path))
        throw EWorkbookError(QStringLiteral("文件 %1 的扩展名是 .%2,内容却是文本,不是 Excel 工作簿,无法导入.\r\n"
                                            "请在 Excel 中打开它,另存为 Excel 工作簿后再导入;或把扩展名改为 .csv.")
                                 .arg(path, suffix));
    if (TCsvWorkbook::LooksLikeText(path))
        return std::make_unique<TCsvWorkbook>(path);
    throw EWorkbookError(QStringLiteral("文件 %1 不是 Excel 工作簿(.xls/.xlsx)或 CSV 文本,无法导入.").arg(path));
}

QVariant TWorkbook::DateFromSerial(double serial, bool system1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // after 9999-12-31
        return QVariant();
    double days = std::floor(serial);
    const double fraction = serial - days;
    QDate base;
    if (system1904) {
        base = QDate(1904, 1, 1);
    } else {
        // Day 60 is 29 February 1900, which never was; days before it count
        // from 31 December 1899, days after it are one ahead.
        if (days == 60)
            days = 61;
        base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    }
    const QDate date = base.addDays(qint64(days));
    const qint64 ms = std::llround(fraction * 86400000.0);
    if (ms <= 0)
        return date;
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
