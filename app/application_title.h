#pragma once

#include <QString>

namespace swaptide {

// The file name the program was started as, argv[0]'s last component: a symlink to the program
// counts as a copy under the link's name. It picks the settings key and titles message boxes.
QString StartedAsName();

// The title of message boxes: the executable's file name without directory, cut at its first
// full stop, with every character after the first in lower case ("SWAPTIDE.EXE" -> "Swaptide").
QString ApplicationTitle(const QString& executablePath);

}  // namespace swaptide
