// Times the goods import of 100,000 rows from an .xlsx workbook on the
// embedded engine (and on PostgreSQL when XIANGBO_TEST_PG names a server):
// writing the workbook, reading it into the importer's rows (the wizard's
// page 3 "下一步"), reading the stored codes and names for the review
// marks, and storing every row in one transaction (the wizard's "确定").
// Prints the seconds of each step, the total, and the peak resident memory
// of the program. Aims: the total under 15 s, the peak under 500 MB.
// Then streams a sheet of 1,000,000 rows through the reader alone.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "master/import/ExampleWorkbook.h"
#include "master/import/MasterImporters.h"
#include "master/import/SourceSheet.h"
#include "master/import/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kGoodsRows = 100000;
constexpr int kStreamRows = 1000000;

// Peak resident memory of the program so far, in MB.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmHWM:")
            return parts[1].toDouble() / 1024.0;
    }
    return 0.0;
}

// A goods workbook under the importer's captions: code, name, part number,
// brand, unit, F01 and a note in every row.
void writeGoods(const QString &path, int rows)
{
    TWareImporter importer;
    QStringList captions;
    for (const TField *f : importer.ImportFields())
        captions << f->Caption();
    const auto at = [&](const char *name) {
        return captions.indexOf(importer.Rows()->FieldByName(QString::fromLatin1(name))->Caption());
    };
    const int code = at("Code"), name = at("Name"), part = at("PartNo"), brand = at("Brand"), unit = at("Unit"),
              f01 = at("F01"), note = at("Note");
    int next = 0;
    ExampleWorkbook::Write(path, captions, [&](QVariantList &row) {
        if (next == rows)
            return false;
        ++next;
        row = QVariantList(captions.size());
        row[code] = QStringLiteral("W%1").arg(next, 6, 10, QLatin1Char('0'));
        row[name] = QStringLiteral("货品%1").arg(next % 5000);
        row[part] = QStringLiteral("M%1-%2").arg(next % 97).arg(next % 13);
        row[brand] = QStringLiteral("品牌%1").arg(next % 40);
        row[unit] = QStringLiteral("个");
        row[f01] = double(next % 1000) / 4.0;
        row[note] = QStringLiteral("备注");
        return true;
    });
}

double seconds(QElapsedTimer &t)
{
    const double s = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.xlsx"));
    QElapsedTimer t;
    t.start();
    const bool ok = RunOnBothEngines(QString(), [&](const char *engine, bool) {
        EnsureSchema(*Database);
        if (!QFile::exists(goods)) { // the captions come from a connected importer
            QElapsedTimer write;
            write.start();
            writeGoods(goods, kGoodsRows);
            std::printf("Goods workbook of %d rows written: %.1f s, %.1f MB\n", kGoodsRows, seconds(write),
                        double(QFile(goods).size()) / (1024.0 * 1024.0));
        }
        std::printf("\n%s: import of %d goods rows from .xlsx\n", engine, kGoodsRows);
        QElapsedTimer step;
        step.start();
        QElapsedTimer total;
        total.start();
        TWareImporter importer;
        auto book = TWorkbook::Open(goods);
        TSourceSheet sheet(*book, 0);
        int progressCalls = 0;
        const int loaded = importer.LoadRows(sheet, importer.AutoMapping(sheet.Captions()),
                                             [&](int, int) { ++progressCalls; });
        std::printf("  %-40s %8.2f s  (%d rows, %d progress steps)\n", "read into the rows", seconds(step), loaded,
                    progressCalls);
        importer.ReadExisting();
        std::printf("  %-40s %8.2f s\n", "stored codes and names", seconds(step));
        const bool saved = importer.ImportSave([&](int, int) {});
        std::printf("  %-40s %8.2f s  (%s)\n", "stored in one transaction", seconds(step), saved ? "ok" : "FAILED");
        const int stored = Database->QueryValue(QStringLiteral("select count(*) from Ware")).toInt();
        std::printf("  %-40s %8.2f s  (%d goods stored; aim < 15 s)\n", "total", seconds(total), stored);
        std::printf("  %-40s %8.1f MB (aim < 500 MB)\n", "peak resident memory so far", peakResidentMb());
    });

    const QString million = dir.filePath(QStringLiteral("million.xlsx"));
    t.restart();
    ExampleWorkbook::Write(million, {QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("备注")},
                           [n = 0](QVariantList &row) mutable {
                               if (n == kStreamRows)
                                   return false;
                               ++n;
                               row = {QStringLiteral("货品%1").arg(n), double(n), QStringLiteral("备注")};
                               return true;
                           });
    std::printf("\nSheet of %d rows written: %.1f s\n", kStreamRows, seconds(t));
    auto book = TWorkbook::Open(million);
    TSourceSheet sheet(*book, 0);
    int rows = 0;
    sheet.ReadData([&](int, const QVariantList &) {
        ++rows;
        return true;
    });
    std::printf("  %-40s %8.2f s  (%d rows)\n", "streamed through the reader", seconds(t), rows);
    std::printf("  %-40s %8.1f MB\n", "peak resident memory so far", peakResidentMb());
    DoneDataAccess();
    return ok && rows == kStreamRows ? 0 : 1;
}
