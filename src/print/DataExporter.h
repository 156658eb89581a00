#pragma once

#include <QList>
#include <QString>

class TMemDataSet;

// The export formats of the export dialog, by their index in its format list.
enum class TExportFormat { Text = 0, Excel = 1, Html = 2, Csv = 3 };

// The file-writing side of the export dialog: which file dialog filter and
// extension each format has, and the writing itself.
class TDataExporter {
public:
    static int FormatCount() { return 4; }
    // The format list's caption, the save dialog's filter ("Name(*.x)|*.x")
    // and default extension of a format index.
    static QString FormatCaption(int index);
    static QString FormatFilter(int index);
    static QString FormatExtension(int index);
    // The filter in the file dialog's form ("Name (*.htm *.html)").
    static QString DialogFilter(int index);
    // The file name with its extension replaced by "." + Extension; an empty
    // name stays empty.
    static QString ChangeExtension(const QString &fileName, const QString &extension);

    // Writes the rows of DataSet to FileName (replacing it) in the format:
    // 0 and 1 as tab-separated text, 3 comma-separated, 2 as an HTML table;
    // the columns are the given fields under their display labels. Throws
    // std::runtime_error with the file error when the file cannot be written.
    static void Export(TMemDataSet &dataSet, const QList<int> &fieldIndexes, int format, const QString &fileName);
};
