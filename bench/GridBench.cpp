// Times what a user waits for on a grid over 200,000 rows: opening it,
// a title-click sort, the incremental search, the filter, and exporting the
// rows to .xlsx and to tab-separated text. Each figure is the best of three
// runs, including the repaint of the grid where the grid shows the change.
#include "data/MemDataSet.h"
#include "print/DataExporter.h"
#include "screens/GridExport.h"
#include "screens/ui/zqDBGrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 200000;

const char *const kNames[] = {"螺栓", "螺母", "垫圈", "弹簧垫圈", "轴承", "法兰", "阀门", "密封圈", "链条", "齿轮"};

void fill(TMemDataSet &ds)
{
    ds.AddField(QStringLiteral("Id"), TFieldType::Integer, 0, false);
    ds.AddField(QStringLiteral("Code"), TFieldType::String, 20, true, QStringLiteral("编码"));
    ds.AddField(QStringLiteral("Name"), TFieldType::String, 40, true, QStringLiteral("名称"));
    ds.AddField(QStringLiteral("Model"), TFieldType::String, 40, true, QStringLiteral("规格"));
    ds.AddField(QStringLiteral("Qty"), TFieldType::Float, 0, true, QStringLiteral("数量"));
    ds.AddField(QStringLiteral("Price"), TFieldType::Currency, 0, true, QStringLiteral("单价"));
    ds.AddField(QStringLiteral("BizDate"), TFieldType::DateTime, 0, true, QStringLiteral("日期"));
    // Each row appended below gives its values in this column order.
    ds.BeginLoad({{QStringLiteral("Id"), TFieldType::Integer},
                  {QStringLiteral("Code"), TFieldType::String},
                  {QStringLiteral("Name"), TFieldType::String},
                  {QStringLiteral("Model"), TFieldType::String},
                  {QStringLiteral("Qty"), TFieldType::Float},
                  {QStringLiteral("Price"), TFieldType::Currency},
                  {QStringLiteral("BizDate"), TFieldType::DateTime}});
    const QDateTime base(QDate(2013, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRows; ++i) {
        // A shuffled code order, so sorting has work to do.
        const int key = int((qint64(i) * 7919) % kRows);
        // Qty runs from 0 to 249.75 in steps of 0.25, Price from 0 to 99.99, and dates cover 3,650
        // days from the base.
        ds.AppendLoadedRow({i + 1, QStringLiteral("W%1").arg(key, 6, 10, QLatin1Char('0')),
                            QString::fromUtf8(kNames[i % 10]) + QString::number(i % 997),
                            QStringLiteral("M%1x%2").arg(i % 30).arg(i % 200), double(i % 1000) / 4,
                            double((i * 37) % 10000) / 100, base.addDays(i % 3650)});
    }
    ds.EndLoad();
}

double ms(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    // Events are processed inside the timed span, so repaints and layouts that the work posted are
    // counted.
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double bestOf3(const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        // The preparation and the events it posts run before the clock starts.
        prepare();
        QCoreApplication::processEvents();
        best = std::min(best, ms(work));
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    // Falls back to the offscreen platform, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TMemDataSet ds;
    fill(ds);
    std::printf("grid benchmark, %d rows\n", ds.RecordCount());

    std::unique_ptr<TzqDBGrid> grid;
    // The preparation destroys the previous grid, so every run times a grid built from scratch.
    const double open = bestOf3([&] { grid.reset(); }, [&] {
        grid = std::make_unique<TzqDBGrid>();
        grid->resize(1000, 700);
        grid->SetDataSet(&ds);
        grid->show();
        grid->repaint();
    });
    std::printf("  open grid              %8.1f ms\n", open);

    // Clicks until column 0 shows no marker; a click moves from none to ascending, then
    // descending, then none.
    const auto unsorted = [&] {
        while (grid->ColumnSortMarker(0) != TzqDBGrid::NoMarker)
            grid->TitleClick(0);
    };
    // Starting from unsorted, one click gives the ascending sort.
    const double sort = bestOf3(unsorted, [&] { grid->TitleClick(0); }); // Code, ascending
    // Single runs: the second click sorts descending and the third returns to unsorted.
    const double sortDesc = ms([&] { grid->TitleClick(0); });
    const double unsort = ms([&] { grid->TitleClick(0); });
    std::printf("  title-click sort       %8.1f ms  (descending %.1f ms, back to unsorted %.1f ms)\n", sort, sortDesc,
                unsort);

    // Leaves column 2 sorted for the search and filter timings.
    grid->TitleClick(2); // searches and filters run over a sorted grid, as users have it
    // Each run starts with the search cleared.
    const double search = bestOf3([&] { grid->IncrementalSearch(QString()); },
                                  [&] { grid->IncrementalSearch(QStringLiteral("垫圈12")); });
    // Reports ds.RecordCount() after the search as the rows found.
    std::printf("  incremental search     %8.1f ms  (%d rows found)\n", search, ds.RecordCount());
    const double clearSearch = ms([&] { grid->IncrementalSearch(QString()); });
    std::printf("  search cleared         %8.1f ms\n", clearSearch);

    const int name = ds.FieldByName(QStringLiteral("Name"))->Index();
    // The preparation switches the filter off and drops its expression before each run.
    const double filter = bestOf3([&] { ds.SetFiltered(false); ds.SetFilterExpr(nullptr); }, [&] {
        ds.SetFilterExpr(TFilterExpr::Contains(name, QStringLiteral("轴承")));
        ds.SetFiltered(true);
    });
    std::printf("  filter                 %8.1f ms  (%d rows found)\n", filter, ds.RecordCount());
    // The filter is switched off so that the exports write every row.
    ds.SetFiltered(false);

    QTemporaryDir dir;
    QList<TExportColumn> columns;
    QList<int> fields;
    // Starts at 1, so field 0 (Id) is left out of both exports.
    for (int i = 1; i < ds.FieldCount(); ++i) {
        columns.append({i, ds.Fields(i)->Caption()});
        fields << i;
    }
    // Nothing needs resetting between export runs, so the preparation is empty.
    const double xlsx = bestOf3([] {}, [&] { TGridExport::WriteXlsx(dir.filePath(QStringLiteral("g.xlsx")), ds, columns); });
    std::printf("  export to .xlsx        %8.1f ms\n", xlsx);
    const double text = bestOf3([] {}, [&] { TDataExporter::Export(ds, fields, 0, dir.filePath(QStringLiteral("g.txt"))); });
    std::printf("  export to text         %8.1f ms\n", text);
    return 0;
}
