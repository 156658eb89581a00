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

std::unique_ptr<TWorkbook> TWorkbook::Open(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw EWorkbookError(QStringLiteral("无法打开文件 %1").arg(path));
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return std::make_unique<TXlsxWorkbook>(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return std::make_unique<TXlsWorkbook>(path);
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
