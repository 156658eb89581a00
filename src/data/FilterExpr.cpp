/*
 * Turns a filter text, or calls to the builders, into a tree of nodes whose Matches tests one row
 * at a time. Parser is a recursive-descent reader over a one-token lexer: advance() always leaves
 * the next token in tok, and parseOr, parseAnd, parseUnary and parseComparison consume it in order
 * of precedence. Field names are resolved against the data set once, while parsing, so every node
 * holds only a column index and reads cells through the Row it is given. And and Or fold away null
 * operands, so a blank filter (a null Ptr) combines as no condition.
 */
#include "data/FilterExpr.h"

#include "data/Exceptions.h"
#include "data/Field.h"
#include "data/MemDataSet.h"

namespace {

using Row = TFilterExpr::Row;
using Ptr = TFilterExpr::Ptr;

// A null cell reads as empty text, and date-times go through DateTimeToText, so LIKE and contains
// tests see the same text for a date.
QString textOf(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return DateTimeToText(v.toDateTime());
    return v.toString();
}

// Orders two non-null values: numerically when both are numbers, else as text.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Example: a text cell '10' against the literal 9 converts on both sides, so it compares as 10
    // > 9 and gives 1; 'abc' against 5 fails to convert and compares the texts "abc" and "5"
    // instead.
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    const bool numA = a.typeId() != QMetaType::QString || okA;
    const bool numB = b.typeId() != QMetaType::QString || okB;
    // Only the cell side is checked for date-time: a date cell always compares by its text.
    if (okA && okB && numA && numB && a.typeId() != QMetaType::QDateTime)
        return da < db ? -1 : (da > db ? 1 : 0);
    return QString::compare(textOf(a), textOf(b), Qt::CaseInsensitive);
}

class LikeNode : public TFilterExpr {
public:
    LikeNode(int f, QString p) : field(f), pattern(std::move(p)) {}
    // A null cell matches only a pattern made wholly of %.
    bool Matches(const Row &row) const override { return LikeMatch(textOf(row[size_t(field)]), pattern); }
    int field;
    QString pattern;
};

class ContainsNode : public TFilterExpr {
public:
    ContainsNode(int f, QString t, bool prefix) : field(f), text(std::move(t)), prefixOnly(prefix) {}
    bool Matches(const Row &row) const override
    {
        // Text cells are looked at where they are stored: no copy per row.
        if (const QString *stored = row.Text(size_t(field)))
            return prefixOnly ? stored->startsWith(text, Qt::CaseInsensitive)
                              : stored->contains(text, Qt::CaseInsensitive);
        const QString value = textOf(row[size_t(field)]);
        return prefixOnly ? value.startsWith(text, Qt::CaseInsensitive)
                          : value.contains(text, Qt::CaseInsensitive);
    }
    // True when every row this filter keeps is kept by wider, on the same field and
    // case-insensitively. Against a wider prefix test this must also be a prefix test extending
    // that prefix ('abc' under 'ab'); against a wider contains test any text holding the wider
    // text narrows ('xaby' under 'ab'), whether this is a prefix test or not.
    bool Narrows(const TFilterExpr &wider) const override
    {
        const auto *other = dynamic_cast<const ContainsNode *>(&wider);
        if (!other || other->field != field)
            return false;
        if (other->prefixOnly)
            return prefixOnly && text.startsWith(other->text, Qt::CaseInsensitive);
        return text.contains(other->text, Qt::CaseInsensitive);
    }
    int field;
    QString text;
    bool prefixOnly;
};

class CompareNode : public TFilterExpr {
public:
    enum Op { Eq, Ne, Lt, Le, Gt, Ge };
    CompareNode(int f, Op o, QVariant v) : field(f), op(o), value(std::move(v)) {}
    bool Matches(const Row &row) const override
    {
        const QVariant cell = row[size_t(field)];
        // With a null literal only Eq and Ne mean anything; every ordering operator keeps no row.
        if (value.isNull()) // "F = null" and "F <> null" test for null
            return op == Eq ? cell.isNull() : (op == Ne ? !cell.isNull() : false);
        // A null cell against a non-null literal fails every operator, Ne included, so "F <> 5"
        // drops null cells.
        if (cell.isNull())
            return false;
        const int c = compareValues(cell, value);
        switch (op) {
        case Eq: return c == 0;
        case Ne: return c != 0;
        case Lt: return c < 0;
        case Le: return c <= 0;
        case Gt: return c > 0;
        case Ge: return c >= 0;
        }
        // Reached only by an Op outside the enum.
        return false;
    }
    int field;
    Op op;
    QVariant value;
};

class NotNode : public TFilterExpr {
public:
    explicit NotNode(Ptr e) : expr(std::move(e)) {}
    // Inverts the child as is, so "not F = 5" keeps null cells that "F = 5" and "F <> 5" both
    // drop.
    bool Matches(const Row &row) const override { return !expr->Matches(row); }
    Ptr expr;
};

class BinaryNode : public TFilterExpr {
public:
    BinaryNode(Ptr l, Ptr r, bool isAnd) : left(std::move(l)), right(std::move(r)), conjunction(isAnd) {}
    bool Matches(const Row &row) const override
    {
        // Short-circuits: the right side is not evaluated once the left decides.
        return conjunction ? (left->Matches(row) && right->Matches(row))
                           : (left->Matches(row) || right->Matches(row));
    }
    Ptr left, right;
    bool conjunction;
};

struct Token {
    // text holds a string literal without its quotes, a number or operator as spelled, or an
    // identifier without its brackets; it is empty for parentheses and End.
    enum Kind { Ident, String, Number, Op, LParen, RParen, End } kind;
    QString text;
};

class Parser {
public:
    // Priming the first token here lets every parse method start from tok; src is held by
    // reference, so the parser must not outlive the text.
    Parser(const QString &text, const TMemDataSet &ds) : src(text), dataSet(ds) { advance(); }

    Ptr parse()
    {
        Ptr e = parseOr();
        if (tok.kind != Token::End)
            fail();
        return e;
    }

private:
    const QString &src;
    const TMemDataSet &dataSet;
    int pos = 0;
    Token tok{Token::End, {}};

    [[noreturn]] void fail() const
    {
        // Every syntax error reports the whole filter text, not the place it failed.
        throw EDatabaseError(QStringLiteral("过滤条件错误: %1").arg(src));
    }

    bool isKeyword(const char *word) const
    {
        // Keywords are plain identifiers compared case-insensitively, so "AND", "and" and "And"
        // all join terms.
        return tok.kind == Token::Ident && tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        while (pos < src.size() && src[pos].isSpace())
            ++pos;
        if (pos >= src.size()) {
            tok = {Token::End, {}};
            return;
        }
        const QChar c = src[pos];
        // Inside a string a doubled quote stands for one quote: 'it''s' reads as it's; an unclosed
        // string fails.
        if (c == QLatin1Char('\'')) {
            QString s;
            ++pos;
            for (;;) {
                if (pos >= src.size())
                    fail();
                if (src[pos] == QLatin1Char('\'')) {
                    if (pos + 1 < src.size() && src[pos + 1] == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                s += src[pos++];
            }
            tok = {Token::String, s};
        } else if (c == QLatin1Char('(')) {
            ++pos;
            tok = {Token::LParen, {}};
        } else if (c == QLatin1Char(')')) {
            ++pos;
            tok = {Token::RParen, {}};
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            ++pos;
            // '<' or '>' takes a following '=' or '>' into a two-character operator such as "<="
            // or "<>"; '=' never combines, so "==" lexes as two tokens and fails later.
            if (pos < src.size() && (src[pos] == QLatin1Char('=') || src[pos] == QLatin1Char('>')) && c != QLatin1Char('='))
                op += src[pos++];
            tok = {Token::Op, op};
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            const int start = pos++;
            while (pos < src.size() && (src[pos].isDigit() || src[pos] == QLatin1Char('.')))
                ++pos;
            tok = {Token::Number, src.mid(start, pos - start)};
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('[')) {
            // A bracketed name runs to the next ']' and may hold spaces or other signs, for fields
            // a bare name cannot spell; a missing ']' fails.
            const bool bracket = c == QLatin1Char('[');
            const int start = bracket ? ++pos : pos;
            while (pos < src.size()
                   && (bracket ? src[pos] != QLatin1Char(']') : (src[pos].isLetterOrNumber() || src[pos] == QLatin1Char('_'))))
                ++pos;
            tok = {Token::Ident, src.mid(start, pos - start)};
            if (bracket) {
                if (pos >= src.size())
                    fail();
                ++pos;
            }
        } else {
            fail();
        }
    }

    Ptr parseOr()
    {
        Ptr left = parseAnd();
        // The loop makes or left-associative: "a or b or c" builds Or(Or(a, b), c), each side
        // parsed at the tighter and level.
        while (isKeyword("or")) {
            advance();
            left = TFilterExpr::Or(left, parseAnd());
        }
        return left;
    }

    Ptr parseAnd()
    {
        Ptr left = parseUnary();
        while (isKeyword("and")) {
            advance();
            left = TFilterExpr::And(left, parseUnary());
        }
        return left;
    }

    Ptr parseUnary()
    {
        // not applies only to the next unary term, so "not a and b" means (not a) and b.
        if (isKeyword("not")) {
            advance();
            return TFilterExpr::Not(parseUnary());
        }
        if (tok.kind == Token::LParen) {
            advance();
            Ptr e = parseOr();
            if (tok.kind != Token::RParen)
                fail();
            advance();
            return e;
        }
        return parseComparison();
    }

    QVariant parseLiteral()
    {
        QVariant v;
        if (tok.kind == Token::String)
            v = tok.text;
        else if (tok.kind == Token::Number)
            v = tok.text.toDouble();
        else if (isKeyword("null"))
            v = QVariant();
        else
            fail();
        advance();
        return v;
    }

    Ptr parseComparison()
    {
        if (tok.kind != Token::Ident)
            fail();
        const TField *field = dataSet.FindField(tok.text);
        // An unknown field gets its own message naming the field, apart from syntax errors.
        if (!field)
            throw EDatabaseError(QStringLiteral("过滤条件中的字段不存在: %1").arg(tok.text));
        advance();
        if (isKeyword("is")) { // F is [not] null
            advance();
            bool negate = false;
            if (isKeyword("not")) {
                negate = true;
                advance();
            }
            if (!isKeyword("null"))
                fail();
            advance();
            Ptr e = TFilterExpr::IsNull(field->Index());
            return negate ? TFilterExpr::Not(e) : e;
        }
        if (isKeyword("like")) {
            advance();
            if (tok.kind != Token::String)
                fail();
            const QString pattern = tok.text;
            advance();
            return TFilterExpr::Like(field->Index(), pattern);
        }
        if (tok.kind != Token::Op)
            fail();
        const QString op = tok.text;
        advance();
        const QVariant value = parseLiteral();
        // "=" keeps the default Eq; the chain below only overrides it for the other spellings.
        CompareNode::Op o = CompareNode::Eq;
        if (op == QLatin1String("<>"))
            o = CompareNode::Ne;
        else if (op == QLatin1String("<"))
            o = CompareNode::Lt;
        else if (op == QLatin1String("<="))
            o = CompareNode::Le;
        else if (op == QLatin1String(">"))
            o = CompareNode::Gt;
        else if (op == QLatin1String(">="))
            o = CompareNode::Ge;
        return std::make_shared<CompareNode>(field->Index(), o, value);
    }
};

} // namespace

// Greedy wildcard match: starP is the last % seen and starT the text position where that %
// currently stops absorbing. On a mismatch the % takes one more character and matching restarts
// after it. Example: "abc" against "a%c": 'a' matches, % sets starP=1 and starT=1, 'b' fails
// against 'c', so t becomes 2 and 'c' matches, leaving p at the end: true. There is no escape
// character; an empty pattern matches only empty text.
bool LikeMatch(const QString &text, const QString &pattern)
{
    // Iterative wildcard match with backtracking to the last %.
    int t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()
            && (pattern[p] == QLatin1Char('_')
                || (pattern[p] != QLatin1Char('%') && pattern[p].toCaseFolded() == text[t].toCaseFolded()))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Once the text is used up only trailing % may remain unmatched, each standing for nothing.
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

Ptr TFilterExpr::Parse(const QString &text, const TMemDataSet &dataSet)
{
    // A blank text yields a null Ptr, meaning no filter, rather than a parse error.
    if (text.trimmed().isEmpty())
        return nullptr;
    return Parser(text, dataSet).parse();
}

Ptr TFilterExpr::Like(int fieldIndex, const QString &pattern) { return std::make_shared<LikeNode>(fieldIndex, pattern); }
// Contains and StartsWith never go through LikeMatch, so % and _ in the text match themselves.
Ptr TFilterExpr::Contains(int fieldIndex, const QString &text) { return std::make_shared<ContainsNode>(fieldIndex, text, false); }
Ptr TFilterExpr::StartsWith(int fieldIndex, const QString &text) { return std::make_shared<ContainsNode>(fieldIndex, text, true); }
Ptr TFilterExpr::Equals(int fieldIndex, const QVariant &value) { return std::make_shared<CompareNode>(fieldIndex, CompareNode::Eq, value); }
// A null literal under Eq is the null test that CompareNode::Matches recognises.
Ptr TFilterExpr::IsNull(int fieldIndex) { return std::make_shared<CompareNode>(fieldIndex, CompareNode::Eq, QVariant()); }
Ptr TFilterExpr::Not(Ptr expr) { return std::make_shared<NotNode>(std::move(expr)); }

// A null operand returns the other one unchanged, and two null operands give null.
Ptr TFilterExpr::And(Ptr left, Ptr right)
{
    if (!left)
        return right;
    if (!right)
        return left;
    return std::make_shared<BinaryNode>(std::move(left), std::move(right), true);
}

Ptr TFilterExpr::Or(Ptr left, Ptr right)
{
    if (!left)
        return right;
    if (!right)
        return left;
    return std::make_shared<BinaryNode>(std::move(left), std::move(right), false);
}
