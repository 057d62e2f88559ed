#pragma once

#include <string>
#include <string_view>

namespace swaptide {

// The title of message boxes: the executable's file name without directory, cut at its first
// full stop, with every character after the first in lower case ("SWAPTIDE.EXE" -> "Swaptide").
// UTF-8 in and out (WTF-8 on Windows).
std::string ApplicationTitle(std::string_view executablePath);

}  // namespace swaptide
