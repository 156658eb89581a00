#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TMasterImporter;

// The example workbook of an importer, made by the program instead of
// shipped: one sheet whose first row holds the target captions, so that a
// workbook filled in below them maps itself.
namespace ExampleWorkbook {

// The folder the examples are written to (the user's application data;
// the program's folder may not be writable).
QString Folder();
// Folder()/the importer's example name.
QString PathFor(const TMasterImporter &importer);
// Fills Row with the next data row (numbers, texts, dates, nulls); false
// when there are no more.
using TNextRow = std::function<bool(QVariantList &row)>;
// Writes an .xlsx with Captions in row 1 and the rows of NextRow below to
// Path (replacing it); throws std::runtime_error with the writer's message
// when it fails.
void Write(const QString &path, const QStringList &captions, const TNextRow &nextRow = {},
           const QString &sheetName = QStringLiteral("Sheet1"));
// Writes the importer's example to PathFor and returns that path.
QString WriteFor(const TMasterImporter &importer);

} // namespace ExampleWorkbook
