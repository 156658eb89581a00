#pragma once

// Reading an exported workbook back in the grid tests.
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Read with the unzip tool: QuaZip's own copy of the zip functions clashes
// with the ones the workbook writer uses when both are in one program.
inline QByteArray zipEntry(const QString &zip, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// Cell reference -> text of a worksheet, with inline or shared strings.
inline QHash<QString, QString> sheetCells(const QString &zip)
{
    QStringList shared;
    QXmlStreamReader ss(zipEntry(zip, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("si"))
            shared << ss.readElementText(QXmlStreamReader::IncludeChildElements);
    QHash<QString, QString> cells;
    QXmlStreamReader x(zipEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("is")) {
            cells[ref] = x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}


// The sheet's rows, each its cells' texts joined by "|" up to the widest row.
inline QStringList XlsxRows(const QString &zip)
{
    const QHash<QString, QString> cells = sheetCells(zip);
    int rows = 0, columns = 0;
    static const QRegularExpression ref(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const auto m = ref.match(it.key());
        int column = 0;
        for (const QChar c : m.captured(1))
            column = column * 26 + (c.unicode() - u'A' + 1);
        columns = std::max(columns, column);
        rows = std::max(rows, m.captured(2).toInt());
    }
    QStringList out;
    for (int r = 1; r <= rows; ++r) {
        QStringList line;
        for (int c = 1; c <= columns; ++c) {
            QString name;
            for (int n = c; n > 0; n = (n - 1) / 26)
                name.prepend(QChar(u'A' + (n - 1) % 26));
            line << cells.value(name + QString::number(r));
        }
        out << line.join(QLatin1Char('|'));
    }
    return out;
}
