#pragma once

#include <QString>

namespace swaptide {

// The title of message boxes: the executable's file name without directory, cut at its first
// full stop, with every character after the first in lower case ("SWAPTIDE.EXE" -> "Swaptide").
QString ApplicationTitle(const QString& executablePath);

}  // namespace swaptide
