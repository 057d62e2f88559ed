#pragma once

#include <QString>

namespace swaptide {

// For a station with no screen, where the start-up message cannot be answered: the swaptide-reg
// command that stores the directory under this program's own key, and what to do after it.
QString DirectoryHint();

}  // namespace swaptide
