#pragma once

#include <QString>

// The longest text one search condition takes, in characters. Well within
// what both engines match: SQLite refuses like-patterns over 50,000 bytes.
constexpr int kMaxSearchTextLength = 200;
// What the user reads when a typed search text is longer.
extern const QString SearchTextTooLongText;

// Shows SearchTextTooLongText and ends the action (silent abort) when Text
// is longer than kMaxSearchTextLength; before any statement is built.
void CheckSearchText(const QString &text);

// User text matched literally by "like ... escape '!'": its own wildcards
// and the escape character are escaped. Every typed search text on its way
// to a like passes here, so its length is checked here too.
QString LikeLiteral(const QString &text);
