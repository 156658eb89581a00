/*
 * Checks the length of user search text and escapes it for like clauses that use '!' as the escape
 * character.
 */
#include "data/LikeText.h"

#include "data/Exceptions.h"
#include "data/MessageSink.h"

const QString SearchTextTooLongText =
    QStringLiteral("查询条件太长:每个条件最多 %1 个字符,请缩短后再查询.").arg(kMaxSearchTextLength);

void CheckSearchText(const QString &text)
{
    if (text.size() <= kMaxSearchTextLength)
        return;
    ShowMsg(SearchTextTooLongText);
    // The abort follows the message, so no statement is built from the text.
    Abort();
}

QString LikeLiteral(const QString &text)
{
    CheckSearchText(text);
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // Each '!', '%' or '_' gets a '!' before it, e.g. "a_b%" becomes "a!_b!%".
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}
