#pragma once

#include "print/engine/RenderedPage.h"

#include <QString>

class QPrinter;

// The preview's print and export writers, apart from the window so they can
// be driven without one.
class TPreviewExport {
public:
    // Prints pages From..To (1-based, inclusive; 0 = all) on Printer, each
    // page scaled into the printer's page. Returns the pages printed; 0 when
    // the printer could not be started.
    static int PrintPages(QPrinter &printer, const TRenderedPages &pages, int from = 0, int to = 0);

    // A workbook of what the pages show (titles, header values, lines,
    // totals: TPageSheets), one sheet per page or all pages on one sheet.
    // Throws std::runtime_error when the file cannot be written.
    static void SaveXlsx(const TRenderedPages &pages, const QString &fileName, bool sheetPerPage = false);
    // An OpenDocument text: every page's texts line by line (texts on one
    // baseline joined by tabs), each page after the first on a new page.
    // False when the file cannot be written.
    static bool SaveOdt(const TRenderedPages &pages, const QString &fileName);
    // The texts of a page grouped into lines top to bottom, each line's texts
    // left to right.
    static QList<QStringList> PageLines(const TRenderedPage &page);
};
