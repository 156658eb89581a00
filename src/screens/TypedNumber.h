#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// What a typed number may be: any number or a whole one.
enum class TNumberKind { Decimal, Integer };

// What a negative value in a number field means to the clerk: allowed, a
// question first, or refused.
enum class TSignRule { Any, Ask, Refuse };

// Reads a number as a clerk types it: the locale's decimal point and digit
// grouping, or the plain "1,234.5" form, full-width digits from an input
// method, an optional sign. A separator is never dropped: "13.5" in an
// integer field, "1.2.3" or "12,34" are no numbers rather than 135, 123 or
// 1234. Empty text reads as no value (std::nullopt with Ok true).
struct TTypedNumber {
    bool Ok = false;
    std::optional<double> Value;
};
TTypedNumber ReadTypedNumber(const QString &text, TNumberKind kind, const QLocale &locale = QLocale());

// The refusal of text that is no number, naming the field:
// "数量: \"ab\" 不是有效的数字." (the field's caption first when there is one).
QString NotANumberMessage(const QString &caption, const QString &text, TNumberKind kind);
// The refusal or the question for a negative value under a rule.
QString NegativeNumberMessage(const QString &caption, TSignRule rule);
