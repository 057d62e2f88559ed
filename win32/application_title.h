#pragma once

#include <string>
#include <string_view>

namespace swaptide {

// The title of message boxes: the executable's file name without directory, cut at its first
// full stop, with every character after the first in lower case ("SWAPTIDE.EXE" -> "Swaptide").
std::wstring ApplicationTitle(std::wstring_view executablePath);

}  // namespace swaptide
