/*
 * Rewrites SQL text for the target dialect in one left-to-right scan. takeTop strips a leading
 * "top N", which is appended at the end as "limit N". AdaptSql copies literals, quoted identifiers
 * and comments unchanged. On PostgreSQL it turns [name] into a lower-case quoted name, :Name
 * parameters into ? and LIKE into ILIKE. It also records parameter order and the written case of
 * each identifier. RestoreIdentifierCase uses that map, then a registry filled by
 * RegisterIdentifierCase, to give lower-case result names back their written case.
 */
#include "data/SqlAdapter.h"

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Removes "top N" after the leading select (and distinct) and returns N, or
// -1 when the statement has none.
int takeTop(QString &text)
{
    int pos = 0;
    auto skipSpace = [&] {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
    };
    // Matches a whole word case-insensitively and advances past it; "selection" does not match
    // "select".
    auto word = [&](const char *w) {
        const int len = int(qstrlen(w));
        if (text.mid(pos, len).compare(QLatin1String(w), Qt::CaseInsensitive) == 0
            && (pos + len >= text.size() || !isIdentChar(text[pos + len]))) {
            pos += len;
            return true;
        }
        return false;
    };
    skipSpace();
    if (!word("select"))
        return -1;
    skipSpace();
    const int afterSelect = pos;
    // distinct is optional; when it is absent, pos goes back to just after select.
    if (word("distinct"))
        skipSpace();
    else
        pos = afterSelect;
    const int topStart = pos;
    if (!word("top"))
        return -1;
    skipSpace();
    const int numStart = pos;
    while (pos < text.size() && text[pos].isDigit())
        ++pos;
    // "top" without digits gives -1 and leaves the text untouched.
    if (pos == numStart)
        return -1;
    const int n = text.mid(numStart, pos - numStart).toInt();
    skipSpace();
    // Removes "top", the number and the spaces after it: "select distinct top 5 Name from T"
    // becomes "select distinct Name from T" and returns 5.
    text.remove(topStart, pos - topStart);
    return n;
}

} // namespace

TAdaptedSql AdaptSql(const QString &sql, TSqlDialect dialect)
{
    TAdaptedSql out;
    QString source = sql;
    const int top = takeTop(source);
    const bool pg = dialect == TSqlDialect::Postgres;

    QString &t = out.Text;
    t.reserve(source.size() + 16);
    const int n = int(source.size());
    int i = 0;
    while (i < n) {
        const QChar c = source[i];
        // A doubled quote stays inside the token, as in 'it''s'. An unclosed quote copies the rest
        // of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // literal or quoted identifier
            const int start = i++;
            while (i < n) {
                if (source[i] == c) {
                    if (i + 1 < n && source[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            t += QStringView(source).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && source[i + 1] == QLatin1Char('-')) {
            const int start = i;
            while (i < n && source[i] != QLatin1Char('\n'))
                ++i;
            t += QStringView(source).mid(start, i - start);
        } else if (c == QLatin1Char('/') && i + 1 < n && source[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment copies the rest of the text.
            const int end = int(source.indexOf(QLatin1String("*/"), i + 2));
            const int stop = end < 0 ? n : end + 2;
            t += QStringView(source).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('[')) {
            const int end = int(source.indexOf(QLatin1Char(']'), i + 1));
            const int stop = end < 0 ? n : end;
            const QString ident = source.mid(i + 1, stop - i - 1);
            out.IdentifierCase.insert(ident.toLower(), ident);
            if (pg)
                t += QLatin1Char('"') + ident.toLower() + QLatin1Char('"');
            else
                t += QStringView(source).mid(i, stop + 1 - i);
            i = stop + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(source[i + 1])
                   && (i == 0 || source[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isIdentChar(source[j]))
                ++j;
            const QString name = source.mid(i + 1, j - i - 1);
            // ParamOrder keeps every occurrence and UniqueParams each name once: ":A and :B or :A"
            // gives [A,B,A] and [A,B], and on PostgreSQL "? and ? or ?".
            out.ParamOrder << name;
            if (!out.UniqueParams.contains(name))
                out.UniqueParams << name;
            if (pg)
                t += QLatin1Char('?');
            else
                t += QStringView(source).mid(i, j - i);
            i = j;
        } else if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentChar(source[j]))
                ++j;
            const QString ident = source.mid(i, j - i);
            // LIKE ignores letter case on the embedded engine (and did on the
            // engines the SQL texts were written for); PostgreSQL's ILIKE does.
            if (pg && ident.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0) {
                t += QLatin1String("ilike");
            } else {
                // Keywords are recorded too; a later spelling of the same word overwrites an
                // earlier one.
                out.IdentifierCase.insert(ident.toLower(), ident);
                t += ident;
            }
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && source[i + 1] == QLatin1Char(':')) {
            t += QLatin1String("::");
            i += 2;
        } else {
            t += c;
            ++i;
        }
    }
    if (top >= 0) {
        // Trailing spaces and semicolons are dropped so the limit ends the statement: "select top
        // 3 * from T;" becomes "select * from T limit 3", on every dialect.
        while (!t.isEmpty() && (t.back().isSpace() || t.back() == QLatin1Char(';')))
            t.chop(1);
        t += QStringLiteral(" limit %1").arg(top);
    }
    return out;
}

namespace {
QHash<QString, QString> &registeredCase()
{
    // One map shared by every call in the process.
    static QHash<QString, QString> names;
    return names;
}
} // namespace

void RegisterIdentifierCase(const QStringList &names)
{
    // Keyed by the lowered name; registering the same name again keeps the latest spelling.
    for (const QString &n : names)
        registeredCase().insert(n.toLower(), n);
}

QString RestoreIdentifierCase(const QString &name, const TAdaptedSql &sql)
{
    const QString lower = name.toLower();
    // A name with any upper-case letter is returned as it is.
    if (lower != name) // already carries case (a quoted alias)
        return name;
    // The statement's own spellings come first, then the registry, and otherwise the name is
    // returned unchanged.
    auto it = sql.IdentifierCase.constFind(lower);
    if (it != sql.IdentifierCase.constEnd())
        return it.value();
    return registeredCase().value(lower, name);
}
