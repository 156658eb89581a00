#pragma once

#include <QString>

// Source texts are UTF-8; S() turns a literal (Chinese captions, SQL) into a
// QString. One definition for every file, so that batched compilation sees it
// once.
inline QString S(const char *text) { return QString::fromUtf8(text); }
