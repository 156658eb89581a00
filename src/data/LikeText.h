#pragma once

#include <QString>

// User text matched literally by "like ... escape '!'": its own wildcards
// and the escape character are escaped.
QString LikeLiteral(const QString &text);
