/*
 * Reads an .xlsx package as streamed XML. The constructor checks the sizes the zip directory
 * states and reads workbook.xml for the sheet names, their relation ids and the 1904 flag. It then
 * reads the workbook relationships to find each sheet's part and the styles and shared strings
 * parts, records which styles show dates, and loads every shared string into memory. ReadRows
 * streams one sheet part through TPart, places each cell by its column and converts it with
 * cellValue. Each TPart charges its bytes to a budget passed by reference: the constructor's reads
 * share budget_, while ReadRows and RowCountHint each start from a copy or a fresh limit.
 */
#include "master/import/XlsxWorkbook.h"

#include "master/import/ZipArchive.h"

#include <QXmlStreamReader>

namespace {

// "B7" for column 1 (0-based) of row 7.
QString xlsxCellName(int rowNo, int col)
{
    // Counts in base 26 with no zero digit. Example: col 27 gives n = 28, so 'B', then n = 1, so
    // 'A', making "AB".
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(rowNo);
}

// The 0-based column of a reference such as "AB12"; -1 when it has none.
int xlsxColumnOf(QStringView ref)
{
    // Example: "AB12" gives A = 1, then 1 * 26 + 2 = 28, and stops at '1', returning 27.
    // Lower-case letters count the same.
    int col = 0;
    int letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
        // More than three letters cannot be a column reference, so the result is -1.
        if (++letters > 3)
            return -1;
    }
    return letters ? col - 1 : -1;
}

int xlsxRowOf(QStringView ref)
{
    // Skips the leading letters and parses the rest: "C50" gives 50, while "C" alone or "C5x"
    // gives -1.
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    return ok ? row : -1;
}

// Built-in number formats that show dates or times.
bool xlsxBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A custom format code shows a date when, outside quoted text and
// bracketed colours or conditions, it has a day, month, year or hour code.
bool xlsxCustomDateFormat(const QString &code)
{
    // A backslash skips the character after it. Quotes toggle a literal run, and brackets hide
    // colours and conditions. Example: "[Red]0.00" is not a date, "0\"m\"" is not one either, but
    // "[h]:mm" is, through the "mm" after the bracket.
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        else if (!quoted && !bracket) {
            const QChar l = c.toLower();
            if (l == u'y' || l == u'd' || l == u'm' || l == u'h')
                return true;
        }
    }
    return false;
}

QString xlsxDamaged(const QString &detail)
{
    return QStringLiteral("Excel 文件已损坏或不完整,无法读取(%1).").arg(detail);
}

} // namespace

// One part of the package, unpacked in chunks into an XML reader. Every
// chunk counts against the workbook's unpacked budget.
class TXlsxWorkbook::TPart {
public:
    // A part missing from the package is reported by its name.
    TPart(TZipArchive &zip, const QString &name, qint64 &budget) : name_(name), budget_(budget)
    {
        const TZipArchive::TEntry *entry = zip.Find(name);
        if (!entry)
            throw EWorkbookError(xlsxDamaged(QStringLiteral("缺少 %1").arg(name)));
        reader_ = std::make_unique<TZipArchive::TReader>(zip, *entry);
    }

    // A partial buffer makes readNext return Invalid with PrematureEndOfDocumentError; then more
    // bytes are fed and the read retried. Any other error, or running out of data after the part
    // has ended, means damaged XML.
    QXmlStreamReader::TokenType Next()
    {
        // The bytes fed while no token completes: the reader holds them
        // all, so one endless text or tag is refused at a bound.
        qint64 pending = 0;
        for (;;) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token != QXmlStreamReader::Invalid)
                return token;
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended_)
                throw EWorkbookError(xlsxDamaged(QStringLiteral("%1: %2").arg(name_, xml_.errorString())));
            // pending counts only the bytes fed during this one call, so a large part made of
            // small tokens passes. A single token over kPieceByteLimit is refused, naming the row
            // after the last one started.
            pending += feed();
            if (pending > TWorkbook::kPieceByteLimit)
                throw EWorkbookError(TWorkbook::PieceTooLarge(row_ ? *row_ + 1 : 0));
        }
    }
    // The row being read, for the messages (sheets only).
    void FollowRow(const int *rowNo) { row_ = rowNo; }
    QXmlStreamReader &Xml() { return xml_; }
    QStringView Attr(QLatin1StringView name) const
    {
        // a.name() is the local name without its prefix, so "r:id" is found as "id". A missing
        // attribute gives an empty view, whose toInt() is 0.
        for (const QXmlStreamAttribute &a : xml_.attributes())
            if (a.name() == name)
                return a.value();
        return {};
    }

private:
    qint64 feed()
    {
        // The reader checks length and check sum at the end of the part.
        const QByteArray chunk = reader_->Read();
        // An empty chunk marks the end of the part; Next then treats any further shortage as
        // truncation.
        if (chunk.isEmpty()) {
            ended_ = true;
            return 0;
        }
        // The budget is shared by reference: with 5 MB left, a 6 MB chunk takes it below zero and
        // the workbook is refused.
        budget_ -= chunk.size();
        if (budget_ < 0)
            throw EWorkbookError(
                QStringLiteral("Excel 文件解压后超过 %1 MB,不能导入.").arg(TWorkbook::UnpackedLimit() / (1024 * 1024)));
        xml_.addData(chunk);
        return chunk.size();
    }

    std::unique_ptr<TZipArchive::TReader> reader_;
    QString name_;
    qint64 &budget_;
    QXmlStreamReader xml_;
    bool ended_ = false;
    const int *row_ = nullptr;
};

TXlsxWorkbook::TXlsxWorkbook(const QString &path)
    : path_(path), zip_(std::make_unique<TZipArchive>(path)), budget_(UnpackedLimit())
{
    // The sizes the directory states: a bomb is usually refused here
    // already (the reading counts again, as the directory may lie).
    quint64 stated = 0;
    // Adds up the sizes the directory claims for every entry, before anything is unpacked.
    for (const TZipArchive::TEntry &entry : zip_->Entries())
        stated += entry.Size;
    if (stated > quint64(UnpackedLimit()))
        throw EWorkbookError(
            QStringLiteral("Excel 文件解压后超过 %1 MB,不能导入.").arg(UnpackedLimit() / (1024 * 1024)));
    // Without this part the zip is some other package, not a workbook.
    if (!zip_->Find(QStringLiteral("xl/workbook.xml")))
        throw EWorkbookError(QStringLiteral("文件 %1 不是 Excel 工作簿(.xlsx),无法导入.").arg(path));
    // Runs in this order because the sheet relation ids come from workbook.xml and are resolved
    // through the relationships read next. A sheet whose id has no target counts as damaged.
    readWorkbookPart();
    readRelations();
    for (const QString &id : std::as_const(sheetRelIds_)) {
        const QString part = relTargets_.value(id);
        if (part.isEmpty())
            throw EWorkbookError(xlsxDamaged(QStringLiteral("工作表 %1 缺失").arg(id)));
        sheetParts_ << part;
    }
    // Both parts are optional. Without styles no number is read as a date; without shared strings
    // any "s" cell is reported as damaged.
    if (!stylesPart_.isEmpty())
        readStyles(stylesPart_);
    if (!sharedStringsPart_.isEmpty())
        readSharedStrings(sharedStringsPart_);
}

TXlsxWorkbook::~TXlsxWorkbook() = default;

void TXlsxWorkbook::readWorkbookPart()
{
    TPart part(*zip_, QStringLiteral("xl/workbook.xml"), budget_);
    for (;;) {
        const auto token = part.Next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = part.Xml().name();
        if (name == QLatin1String("workbookPr")) {
            const QStringView d = part.Attr(QLatin1String("date1904"));
            // Either spelling of true switches every date serial in the workbook to the 1904
            // system.
            date1904_ = d == QLatin1String("1") || d == QLatin1String("true");
        } else if (name == QLatin1String("sheet")) {
            sheetNames_ << part.Attr(QLatin1String("name")).toString();
            // Matches the prefixed relation id through Attr's local-name lookup.
            sheetRelIds_ << part.Attr(QLatin1String("id")).toString();
        }
    }
    if (sheetNames_.isEmpty())
        throw EWorkbookError(xlsxDamaged(QStringLiteral("没有工作表")));
}

void TXlsxWorkbook::readRelations()
{
    TPart part(*zip_, QStringLiteral("xl/_rels/workbook.xml.rels"), budget_);
    for (;;) {
        const auto token = part.Next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement || part.Xml().name() != QLatin1String("Relationship"))
            continue;
        QString target = part.Attr(QLatin1String("Target")).toString();
        // Targets are relative to xl/ unless they start at the package root.
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        const QStringView type = part.Attr(QLatin1String("Type"));
        // Matched by the end of the relation type, so any namespace before it works.
        if (type.endsWith(QLatin1String("/sharedStrings")))
            sharedStringsPart_ = target;
        else if (type.endsWith(QLatin1String("/styles")))
            stylesPart_ = target;
        // Every relation is kept by its Id, including those for shared strings and styles, which
        // the sheet lookup simply never asks for.
        relTargets_.insert(part.Attr(QLatin1String("Id")).toString(), target);
    }
}

void TXlsxWorkbook::readStyles(const QString &name)
{
    TPart part(*zip_, name, budget_);
    // Maps a custom format id to whether its code shows a date.
    QHash<int, bool> customDate;
    bool inCellXfs = false;
    for (;;) {
        const auto token = part.Next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        const QStringView el = part.Xml().name();
        // Ending the cellXfs block stops collecting, so xf elements elsewhere, such as in
        // cellStyleXfs, are not counted.
        if (token == QXmlStreamReader::EndElement && el == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (el == QLatin1String("numFmt")) {
            customDate.insert(part.Attr(QLatin1String("numFmtId")).toInt(),
                              xlsxCustomDateFormat(part.Attr(QLatin1String("formatCode")).toString()));
        } else if (el == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && el == QLatin1String("xf")) {
            const int id = part.Attr(QLatin1String("numFmtId")).toInt();
            // An xf's position in cellXfs is the index a cell's s attribute uses. A custom format
            // with the same id takes precedence over the built-in table.
            dateStyles_.push_back(customDate.contains(id) ? customDate.value(id) : xlsxBuiltinDateFormat(id));
        }
    }
}

void TXlsxWorkbook::readSharedStrings(const QString &name)
{
    TPart part(*zip_, name, budget_);
    QString current;
    int phonetic = 0; // inside <rPh>: reading hints, not the text
    bool inText = false;
    for (;;) {
        const auto token = part.Next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        const QStringView el = part.Xml().name();
        switch (token) {
        case QXmlStreamReader::StartElement:
            // Each si starts a new string. Its text runs are appended in order, so rich text
            // becomes one plain string.
            if (el == QLatin1String("si"))
                current.clear();
            else if (el == QLatin1String("rPh"))
                ++phonetic;
            else if (el == QLatin1String("t"))
                inText = phonetic == 0;
            break;
        case QXmlStreamReader::EndElement:
            // Strings are stored in document order, so a cell's index in cellValue is a position
            // in this list.
            if (el == QLatin1String("si"))
                sharedStrings_ << current;
            else if (el == QLatin1String("rPh"))
                --phonetic;
            else if (el == QLatin1String("t"))
                inText = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText) {
                current += part.Xml().text();
                // The count is the 1-based number of the string within the part.
                if (current.size() > kCellCharLimit)
                    throw EWorkbookError(
                        CellTooLong(QStringLiteral("(共享文字第 %1 条)").arg(sharedStrings_.size() + 1)));
            }
            break;
        default:
            break;
        }
    }
}

int TXlsxWorkbook::RowCountHint(int sheet) const
{
    if (sheet < 0 || sheet >= sheetParts_.size())
        return -1;
    // rowHints_ caches each answer, -1 included, so a sheet part is scanned at most once for its
    // hint.
    if (rowHints_.contains(sheet))
        return rowHints_.value(sheet);
    int rows = -1;
    // Uses a fresh budget, so scanning for the hint does not use up the workbook's own budget.
    qint64 budget = UnpackedLimit();
    try {
        TPart part(*zip_, sheetParts_[sheet], budget);
        for (;;) {
            const auto token = part.Next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (part.Xml().name() == QLatin1String("dimension")) {
                const QStringView ref = part.Attr(QLatin1String("ref"));
                const qsizetype colon = ref.indexOf(u':');
                // Takes the row after the colon: "A1:D120" gives 120, and a lone "A1" gives 1.
                rows = xlsxRowOf(colon < 0 ? ref : ref.mid(colon + 1));
                break;
            }
            // The dimension element comes before sheetData, so reaching sheetData without one
            // leaves -1.
            if (part.Xml().name() == QLatin1String("sheetData"))
                break;
        }
    } catch (const EWorkbookError &) {
        // A damaged part only makes the count unknown here; ReadRows reports the damage.
        rows = -1; // the read itself reports the damage
    }
    rowHints_.insert(sheet, rows);
    return rows;
}

QVariant TXlsxWorkbook::cellValue(const QString &type, int style, const QString &text, int rowNo, int col) const
{
    // The value is an index into the shared strings; one that does not parse or is out of range
    // counts as damage.
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = text.toInt(&ok);
        if (!ok || index < 0 || index >= sharedStrings_.size())
            throw EWorkbookError(xlsxDamaged(QStringLiteral("单元格 %1 的文字缺失").arg(xlsxCellName(rowNo, col))));
        return sharedStrings_[index];
    }
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr"))
        return text;
    if (type == QLatin1String("b"))
        return text.trimmed() == QLatin1String("1");
    if (type == QLatin1String("e"))
        throw EWorkbookError(QStringLiteral("单元格 %1 的值是错误值 %2,请改正后再导入.")
                                 .arg(xlsxCellName(rowNo, col), text));
    // An empty value of any other type is a null cell.
    if (text.isEmpty())
        return QVariant();
    // A date without a time of day comes back as a QDate. A text that does not parse falls through
    // to the number parse below and is refused there.
    if (type == QLatin1String("d")) { // ISO date text
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (dt.isValid())
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw EWorkbookError(xlsxDamaged(QStringLiteral("单元格 %1 不是数字").arg(xlsxCellName(rowNo, col))));
    // Only numbers in a date-styled cell become dates; a fraction such as .5 adds the time 12:00.
    // A serial out of range gives an invalid QVariant, and the number is kept.
    if (style >= 0 && size_t(style) < dateStyles_.size() && dateStyles_[size_t(style)]) {
        const QVariant date = DateFromSerial(number, date1904_);
        if (date.isValid())
            return date;
    }
    return number;
}

void TXlsxWorkbook::ReadRows(int sheet, const TRowFn &onRow)
{
    if (sheet < 0 || sheet >= sheetParts_.size())
        throw EWorkbookError(QStringLiteral("工作表不存在"));
    // Works on a copy of what the constructor left, so each read of a sheet starts from the same
    // budget.
    qint64 budget = budget_;
    TPart part(*zip_, sheetParts_[sheet], budget);
    QVariantList cells;
    int rowNo = 0;
    // Points the part at rowNo, so a refused piece names the row being read.
    part.FollowRow(&rowNo);
    bool inRow = false;
    // The cell being read.
    int col = -1;
    int style = -1;
    QString type;
    QString text;
    bool hasValue = false;
    bool hasFormula = false;
    int phonetic = 0;
    enum { NoText, ValueText, InlineText } reading = NoText;
    QStringList merged;
    for (;;) {
        const auto token = part.Next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        switch (token) {
        case QXmlStreamReader::StartElement: {
            const QStringView el = part.Xml().name();
            if (el == QLatin1String("row")) {
                const QStringView r = part.Attr(QLatin1String("r"));
                bool ok = false;
                const int n = r.toInt(&ok);
                // The r attribute is used only when it is higher than the last row, otherwise the
                // previous row + 1. Example: r=1, r=5, then a row without r give 1, 5, 6. Skipped
                // rows never reach onRow.
                rowNo = ok && n > rowNo ? n : rowNo + 1;
                if (rowNo > kRowLimit)
                    throw EWorkbookError(TooManyRows(sheetNames_[sheet]));
                cells.clear();
                col = -1;
                inRow = true;
            } else if (inRow && el == QLatin1String("c")) {
                // Same rule for cells: "C7" gives column 2, and a cell without a reference takes
                // the previous column + 1.
                const int c = xlsxColumnOf(part.Attr(QLatin1String("r")));
                col = c >= 0 ? c : col + 1;
                const QStringView s = part.Attr(QLatin1String("s"));
                style = s.isEmpty() ? -1 : s.toInt();
                type = part.Attr(QLatin1String("t")).toString();
                text.clear();
                hasValue = hasFormula = false;
            } else if (el == QLatin1String("v")) {
                reading = ValueText;
                hasValue = true;
            } else if (el == QLatin1String("f")) {
                hasFormula = true;
            } else if (el == QLatin1String("rPh")) {
                ++phonetic;
            } else if (el == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                // Inline text inside rPh is a reading hint and is not collected.
                reading = phonetic ? NoText : InlineText;
                hasValue = true;
            } else if (el == QLatin1String("mergeCell")) {
                // Merged ranges are only collected here and reported after the loop, once the
                // whole sheet has been read.
                merged << part.Attr(QLatin1String("ref")).toString();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (reading != NoText) {
                // Text can arrive in several Characters tokens, so it is appended and checked
                // against the limit as it grows.
                text += part.Xml().text();
                if (text.size() > kCellCharLimit)
                    throw EWorkbookError(CellTooLong(xlsxCellName(rowNo, col)));
            }
            break;
        case QXmlStreamReader::EndElement: {
            const QStringView el = part.Xml().name();
            if (el == QLatin1String("v") || el == QLatin1String("t")) {
                reading = NoText;
            } else if (el == QLatin1String("rPh")) {
                --phonetic;
            } else if (inRow && el == QLatin1String("c")) {
                if (hasFormula && !hasValue)
                    throw EWorkbookError(
                        QStringLiteral("单元格 %1 是公式,文件中没有保存它的计算结果.\r\n请在 Excel 中打开并保存该文件,"
                                       "或把公式换成数值后再导入.")
                            .arg(xlsxCellName(rowNo, col)));
                // A cell without a value adds nothing. The resize fills any skipped columns with
                // nulls: a lone cell in column C gives [null, null, value].
                if (hasValue) {
                    if (cells.size() <= col)
                        cells.resize(col + 1);
                    cells[col] = cellValue(type, style, text, rowNo, col);
                }
            } else if (el == QLatin1String("row")) {
                inRow = false;
                // cells is cleared when the next row starts, so each row gets only its own cells.
                if (!onRow(rowNo, cells))
                    return;
            }
            break;
        }
        default:
            break;
        }
    }
    // Reached only when the sheet was read to its end; a stop by onRow returns before it. At most
    // the first three ranges are named.
    if (!merged.isEmpty())
        throw EWorkbookError(QStringLiteral("工作表 %1 有合并的单元格(%2),导入时无法确定它们属于哪一行.\r\n"
                                            "请取消合并并填好每个单元格后再导入.")
                                 .arg(sheetNames_[sheet], merged.mid(0, 3).join(QLatin1Char(','))));
}
