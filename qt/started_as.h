#pragma once

#include <QString>

namespace swaptide {

// The file name the program was started as, argv[0]'s last component: a symlink to the program
// counts as a copy under the link's name. It picks the settings key and titles message boxes.
QString StartedAsName();

}  // namespace swaptide
