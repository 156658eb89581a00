/*
 * Backs a command-line render of one template file. RenderTemplateCommand parses the arguments and
 * loads the template. It turns each --data CSV file into an in-memory data set through CsvDataSet
 * and CsvRecords, and adds an empty set for every band data set left without a file. It then lays
 * the pages out and writes them as one PDF or as one PNG per page. The vector of owned data sets
 * keeps them alive while the report data holds plain pointers to them.
 */
#include "print/TemplateRender.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "print/engine/ReportData.h"
#include "print/engine/ReportPainter.h"
#include "print/engine/ReportRenderer.h"
#include "print/engine/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTextStream>

#include <memory>
#include <vector>

namespace TemplateRender {

// Records of a CSV text (quotes with doubled quotes inside, CR LF or LF).
QList<QStringList> CsvRecords(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString cell;
    bool quoted = false, any = false;
    // One pass over the characters. Inside quotes, a doubled quote is a literal quote, and commas
    // and line breaks stay in the cell. Outside quotes, a comma ends a cell and CR, LF or CR LF
    // ends the record.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            record << cell;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // A line with nothing on it is skipped, but "any" keeps a line such as "" or "," as a
            // record of empty cells ("," gives two).
            if (any || !cell.isEmpty()) {
                record << cell;
                records << record;
            }
            record.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // The last record needs no trailing line break.
    if (any || !cell.isEmpty()) {
        record << cell;
        records << record;
    }
    return records;
}

std::unique_ptr<TMemDataSet> CsvDataSet(const QString &fileName, QString &error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(fileName, f.errorString());
        return nullptr;
    }
    QString text = QString::fromUtf8(f.readAll());
    // A UTF-8 byte order mark would otherwise become part of the first field name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<QStringList> records = CsvRecords(text);
    if (records.isEmpty()) {
        error = QStringLiteral("%1 has no header line").arg(fileName);
        return nullptr;
    }
    const QStringList names = records.first();
    auto ds = std::make_unique<TMemDataSet>();
    for (int c = 0; c < names.size(); ++c) {
        bool numeric = records.size() > 1;
        for (int r = 1; r < records.size() && numeric; ++r) {
            // value(c) yields an empty string for a row shorter than the header, so missing cells
            // count as blank; cells beyond the header are ignored.
            const QString v = records[r].value(c).trimmed();
            bool ok = v.isEmpty();
            if (!ok)
                v.toDouble(&ok);
            numeric = ok;
        }
        ds->AddField(names[c].trimmed(), numeric ? TFieldType::Float : TFieldType::String, numeric ? 0 : 255);
    }
    ds->CreateDataSet();
    for (int r = 1; r < records.size(); ++r) {
        ds->Append();
        for (int c = 0; c < names.size(); ++c) {
            TField *field = ds->Fields(c);
            const QString v = records[r].value(c);
            if (field->DataType == TFieldType::Float) {
                // Blank numeric cells are left unset.
                if (!v.trimmed().isEmpty())
                    field->SetValue(v.trimmed().toDouble());
            } else {
                field->SetValue(v);
            }
        }
        ds->Post();
    }
    ds->First();
    return ds;
}

// The data set names the template's data bands repeat over.
QStringList DataSetNames(const TReportTemplate &report)
{
    QStringList names;
    for (const auto &page : report.Pages)
        for (const auto &band : page->Bands)
            if (!band->DataSetName.isEmpty() && !names.contains(band->DataSetName, Qt::CaseInsensitive))
                names << band->DataSetName;
    return names;
}

} // namespace TemplateRender

int RenderTemplateCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList files;
    QList<QPair<QString, QString>> data;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Both "--data NAME=file" and "--data=NAME=file" are accepted; mid(7) drops the seven
        // characters of "--data=". With nothing after "--data", value() returns an empty string
        // and the check below reports bad usage.
        if (a == QLatin1String("--data") || a.startsWith(QLatin1String("--data="))) {
            const QString dataArg = a == QLatin1String("--data") ? arguments.value(++i) : a.mid(7);
            const int eq = dataArg.indexOf(QLatin1Char('='));
            // eq <= 0 rejects a missing "=" or an empty name, and the second test rejects an empty
            // file name; "d0=list.csv" gives name d0 and file list.csv.
            if (eq <= 0 || eq == dataArg.size() - 1) {
                err << "xiangbo-admin: --data needs NAME=file.csv\n";
                return 2;
            }
            data.append({dataArg.left(eq), dataArg.mid(eq + 1)});
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "xiangbo-admin: unknown option '" << a << "'\n";
            return 2;
        } else {
            files << a;
        }
    }
    if (files.size() != 2) {
        err << "xiangbo-admin: render needs a template file and an output file (.pdf or .png)\n";
        return 2;
    }
    // The suffix is compared in lower case, so "OUT.PDF" is accepted.
    const QString suffix = QFileInfo(files[1]).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("png")) {
        err << "xiangbo-admin: the output file must end in .pdf or .png\n";
        return 2;
    }

    TReportTemplate report;
    try {
        report.LoadFromFile(files[0]);
    } catch (const EReportError &e) {
        err << "xiangbo-admin: " << e.Message() << "\n";
        return 1;
    }
    std::vector<std::unique_ptr<TMemDataSet>> owned;
    TReportData reportData;
    for (const auto &d : data) {
        QString error;
        auto ds = TemplateRender::CsvDataSet(d.second, error);
        if (!ds) {
            err << "xiangbo-admin: " << error << "\n";
            return 1;
        }
        reportData.AddDataSet(d.first, ds.get());
        owned.push_back(std::move(ds));
    }
    // A data set without a file prints as empty.
    for (const QString &name : TemplateRender::DataSetNames(report))
        if (!reportData.DataSet(name)) {
            owned.push_back(std::make_unique<TMemDataSet>());
            owned.back()->CreateDataSet();
            reportData.AddDataSet(name, owned.back().get());
        }

    TReportRenderer renderer(report, reportData);
    const TRenderedPages pages = renderer.Render();
    // Template warnings and layout errors are reported but do not change the exit code.
    for (const QString &w : report.Warnings + renderer.Errors())
        err << files[0] << ": " << w << "\n";

    QStringList written;
    if (suffix == QLatin1String("pdf")) {
        if (TReportPainter::SavePdf(pages, files[1], QFileInfo(files[0]).completeBaseName()))
            written << files[1];
    } else {
        const QFileInfo info(files[1]);
        for (int n = 0; n < pages.size(); ++n) {
            // The first page goes to the given path and later ones go beside it: out.png with
            // three pages gives out.png, out_2.png and out_3.png.
            const QString path = n == 0 ? files[1]
                                        : info.dir().filePath(QStringLiteral("%1_%2.png").arg(info.completeBaseName()).arg(n + 1));
            // One failed save empties the list, so the command reports failure while pages saved
            // before it stay on disk; a layout with no pages also ends in failure.
            if (!TReportPainter::PageImage(pages[n], 150).save(path, "PNG")) {
                written.clear();
                break;
            }
            written << path;
        }
    }
    if (written.isEmpty()) {
        err << "xiangbo-admin: cannot write " << files[1] << "\n";
        return 1;
    }
    for (const QString &w : written)
        out << w << "\n";
    return 0;
}
