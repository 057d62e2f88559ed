#pragma once
// The switches as a user is told them: in columns by `swaptide --help` on a terminal, as
// paragraphs by `/?` on Windows, in a message box that breaks the lines itself.

#include <string>

namespace swaptide {

// Lines ending in '\n', UTF-8, none longer than 79 characters; no -service, which Linux lacks.
std::string SwitchesForTerminal();

// One paragraph per switch, its name and a tab before its meaning, -service among them; UTF-8.
std::string SwitchesForBox();

}  // namespace swaptide
