/*
 * Sniffs and reads comma-separated text files as a one-sheet workbook. The constructor reads the
 * first 64 KiB once to choose the encoding, which is UTF-8 when there is a byte order mark or the
 * sample is valid UTF-8 and GB18030 otherwise. It fails early when no decoder exists for that
 * name. ReadRows then decodes the file line by line, takes the separator from the first line,
 * joins quoted fields across line breaks and hands each finished record to the callback.
 * RowCountHint counts newline bytes once and caches the result.
 */
#include "master/import/CsvWorkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Bytes sampled both for the encoding choice and for the NUL-byte text check.
constexpr qint64 kCsvSample = 64 * 1024;

// True when Bytes is UTF-8, allowing a sequence cut off at the very end.
bool csvValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int follow = 0;
        // Lead byte classes: ASCII; C2–DF starts two bytes; E0–EF three; F0–F4 four; continuation
        // bytes and C0, C1 or F5 and above reject.
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        for (int k = 1; k <= follow; ++k) {
            // The sample stops at a fixed byte count, so a character begun at, say, byte 65535
            // whose trailing bytes lie beyond it still counts as valid.
            if (i + k >= n)
                return true; // cut by the sample's end
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

} // namespace

bool TCsvWorkbook::LooksLikeText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sample = file.read(kCsvSample);
    // An empty file is not text, and any NUL in the sample counts as binary, which also refuses
    // UTF-16 files.
    return !sample.isEmpty() && !sample.contains('\0');
}

bool TCsvWorkbook::LooksLikeMarkup(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray start = file.read(1024);
    // The mark is removed before trimming and lowering, so a file starting with the mark, blanks
    // and "<!DOCTYPE" still matches "<!doctype".
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    start = start.trimmed().toLower();
    for (const char *tag : {"<html", "<!doctype", "<?xml", "<table", "<head", "<body", "<meta", "<!--"})
        if (start.startsWith(tag))
            return true;
    return false;
}

TCsvWorkbook::TCsvWorkbook(const QString &path) : path_(path), sheetName_(QFileInfo(path).completeBaseName())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EWorkbookError(QStringLiteral("无法打开文件 %1").arg(path));
    const QByteArray sample = file.read(kCsvSample);
    bom_ = sample.startsWith("\xEF\xBB\xBF");
    // || binds before ?:, so a byte order mark chooses UTF-8 without checking the bytes; a pure
    // ASCII sample is valid UTF-8 and also reads as UTF-8.
    encoding_ = bom_ || csvValidUtf8(sample) ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
    if (!QStringDecoder(encoding_.toLatin1().constData()).isValid())
        throw EWorkbookError(QStringLiteral("本系统不能读取 %1 编码的文本.").arg(encoding_));
}

int TCsvWorkbook::RowCountHint(int) const
{
    // -2 means not counted yet and -1 that the file could not be opened; the mutable member keeps
    // either, so later calls skip the scan.
    if (rowHint_ != -2)
        return rowHint_;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return rowHint_ = -1;
    qint64 lines = 0;
    bool lastOpen = false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1024 * 1024);
        // Only the last chunk's ending matters: "a\nb" gives 1 newline plus 1 open line, 2. Breaks
        // inside quoted fields count too, so this is a hint, and an empty file gives 0.
        lines += chunk.count('\n');
        lastOpen = !chunk.endsWith('\n');
    }
    return rowHint_ = int(lines + (lastOpen ? 1 : 0));
}

void TCsvWorkbook::ReadRows(int sheet, const TRowFn &onRow)
{
    if (sheet != 0)
        throw EWorkbookError(QStringLiteral("工作表不存在"));
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw EWorkbookError(QStringLiteral("无法打开文件 %1").arg(path_));
    // Skips the three mark bytes so they never reach the first cell.
    if (bom_)
        file.read(3);
    QStringDecoder decoder(encoding_.toLatin1().constData());
    QChar separator;
    QVariantList cells;
    QString field;
    bool quoted = false; // inside a quoted field
    bool wasQuoted = false;
    int rowNo = 0;
    // The column is cells.size() + 1 because the field is not yet appended; row and column are
    // 1-based.
    const auto checkField = [&] {
        if (field.size() > kCellCharLimit)
            throw EWorkbookError(CellTooLong(QStringLiteral("第 %1 行第 %2 列").arg(rowNo + 1).arg(cells.size() + 1)));
    };
    const auto endField = [&] {
        checkField();
        // An empty unquoted field becomes null, while a quoted "" stays an empty text, so the two
        // stay apart.
        cells << ((field.isEmpty() && !wasQuoted) ? QVariant() : QVariant(field));
        field.clear();
        wasQuoted = false;
    };
    while (!file.atEnd()) {
        // A line is read within a bound, so that a file of one endless line
        // is refused instead of filling the memory.
        QByteArray raw = file.readLine(kPieceByteLimit + 1);
        if (raw.size() >= kPieceByteLimit && !raw.endsWith('\n'))
            throw EWorkbookError(PieceTooLarge(rowNo + 1));
        const QString line = decoder.decode(raw);
        if (decoder.hasError())
            throw EWorkbookError(QStringLiteral("文件第 %1 行不是有效的 %2 文本.").arg(rowNo + 1).arg(encoding_));
        // Chosen once: tab when it outnumbers commas and at least ties semicolons, else semicolon
        // when it outnumbers commas, else comma; "a;b;c,d" gives ';'.
        if (separator.isNull()) {
            const qsizetype commas = line.count(u','), semis = line.count(u';'), tabs = line.count(u'\t');
            separator = tabs > commas && tabs >= semis ? QChar(u'\t') : semis > commas ? QChar(u';') : QChar(u',');
        }
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            // Inside quotes, "" adds one quote and a lone quote closes; later characters are
            // appended as plain text, so "ab"c yields abc.
            if (quoted) {
                if (c == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == u'"' && field.isEmpty()) {
                quoted = wasQuoted = true;
            } else if (c == separator) {
                endField();
            } else if (c == u'\n' || c == u'\r') {
                // The line's end (\r\n or \n).
            } else {
                field += c;
            }
        }
        // The record goes on into the next line with its cells and field kept; checking here stops
        // a quoted field growing without bound across lines.
        if (quoted) {
            checkField(); // the quoted field goes on in the next line
            continue;
        }
        // A blank line still yields a row, of one null cell.
        endField();
        // Checked before counting, so at most kRowLimit records reach the callback before the next
        // one throws.
        if (rowNo >= kRowLimit)
            throw EWorkbookError(TooManyRows(sheetName_));
        ++rowNo;
        // A false answer ends the read without an error.
        if (!onRow(rowNo, cells))
            return;
        cells.clear();
    }
    // A file ending inside quotes is refused, and its unfinished record never reaches the
    // callback.
    if (quoted)
        throw EWorkbookError(QStringLiteral("文件在第 %1 行之后结束于引号内的文字,文件不完整.").arg(rowNo));
}
