#pragma once
// Readable test failures: a QString shown as its text, not as UTF-16 units.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
