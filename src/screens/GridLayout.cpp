/*
 * Keeps a grid's column layout as name=value text in the syscols table and applies it to a column
 * list. DefaultColumns builds the starting list from the data set. Apply overlays a stored text on
 * that list, and LayoutText turns the list back into text. Read and Write move the text between
 * the screen and the database under a layout id. Field names are matched case-insensitively, so a
 * stored line finds its field whatever its case.
 */
#include "screens/GridLayout.h"

#include "data/Database.h"
#include "data/DataAccess.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/RecordSet.h"

#include <QRegularExpression>

// Fields that are not Visible get no column at all, so no layout can show them; a visible field
// hidden by default still gets a column, only switched off.
QList<TLayoutColumn> TGridLayout::DefaultColumns(const TMemDataSet &dataSet)
{
    QList<TLayoutColumn> columns;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField *f = dataSet.Fields(i);
        // Record ids ("BillId") mean nothing to a clerk: there to be shown,
        // hidden until then.
        if (f->Visible)
            columns.append({f->FieldName, !f->HiddenByDefault && f->Caption() != QStringLiteral("BillId"),
                            f->DisplayWidth});
    }
    return columns;
}

// Each column gives one line with nothing between the flag and the width: Code shown at width 75
// gives "Code=True75\r\n". Apply strips the word to read the width back.
QString TGridLayout::LayoutText(const QList<TLayoutColumn> &columns)
{
    QString text;
    for (const TLayoutColumn &c : columns)
        text += c.FieldName + QLatin1Char('=') + (c.Visible ? QStringLiteral("True") : QStringLiteral("False"))
            + QString::number(c.Width) + QStringLiteral("\r\n");
    return text;
}

namespace {

// Index of the column with that field name, compared case-insensitively; -1 when no column has it.
int indexOfField(const QList<TLayoutColumn> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

bool TGridLayout::Apply(QList<TLayoutColumn> &columns, const QString &text)
{
    // The lines of a name=value list: the name ends at the first "=".
    QList<QPair<QString, QString>> lines;
    // CR LF, LF or CR each end a line, and blank lines are dropped. A line with no "=", or one
    // starting with "=", is skipped and takes no position in the ordering below.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        lines.append({line.left(eq), line.mid(eq + 1)});
    }
    if (lines.isEmpty())
        return true;

    static const QRegularExpression words(QStringLiteral("True|False"), QRegularExpression::CaseInsensitiveOption);
    for (TLayoutColumn &c : columns) {
        const auto it = std::find_if(lines.cbegin(), lines.cend(), [&c](const auto &l) {
            return l.first.compare(c.FieldName, Qt::CaseInsensitive) == 0;
        });
        // A column not named in the text, or named with nothing after "=", keeps its visibility
        // and width.
        if (it == lines.cend() || it->second.isEmpty())
            continue;
        // The width is what is left after every True or False word is removed. "True75" gives 75,
        // and "75" gives 75 with the column hidden. "Truex" fails and returns false, with the
        // earlier columns already changed.
        QString width = it->second;
        width.remove(words);
        bool ok = false;
        const int w = width.trimmed().toInt(&ok);
        if (!ok || w < 0)
            return false;
        // Visible only when the value holds True in any case; any other value hides the column.
        c.Visible = it->second.contains(QLatin1String("True"), Qt::CaseInsensitive);
        c.Width = w;
    }
    // Working up from the last line, each named column moves to its line's index. For columns A,
    // B, C and lines C, B, A: A goes to 2 (B C A), B goes to 1 (C B A), and C stays at 0.
    for (int line = int(lines.size()) - 1; line >= 0; --line) {
        const int from = indexOfField(columns, lines[line].first);
        if (from < 0)
            continue; // a field that is gone
        // A layout stored for more columns than there are now puts the column last.
        const int to = std::min(line, int(columns.size()) - 1);
        columns.move(from, to);
    }
    return true;
}

QString TGridLayout::Read(int layoutId)
{
    // With no connected database the empty text comes back, and Apply then changes nothing.
    if (!Database || !Database->Connected())
        return QString(); // no database yet: the default columns
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select F06 from syscols where F02=:KeyId"), {DBParam(QStringLiteral("KeyId"), layoutId)});
    return rs.FirstValue().toString();
}

void TGridLayout::Write(int layoutId, const QString &text)
{
    if (!Database)
        throw EDatabaseError(QStringLiteral("数据库未连接"));
    TRecordSet rs;
    // The probe for a row with this id decides between update and insert.
    rs.OpenSql(QStringLiteral("select 1 from syscols where F02=:Id"), {DBParam(QStringLiteral("Id"), layoutId)});
    if (!rs.IsEmpty())
        Database->ExecSql(QStringLiteral("update syscols set F06=:Value where F02=:KeyId"),
                          {DBParam(QStringLiteral("Value"), text), DBParam(QStringLiteral("KeyId"), layoutId)});
    else
        Database->ExecSql(QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
                          {DBParam(QStringLiteral("Id"), layoutId), DBParam(QStringLiteral("S"), text)});
}
