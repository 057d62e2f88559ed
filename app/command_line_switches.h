#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace swaptide {

// True when an argument after the program name is "-" or "/" followed by exactly `name`, letter
// case ignored. The list ends at the first empty argument. Arguments are UTF-8 (WTF-8 on Windows).
bool FindCmdLineSwitch(const std::vector<std::string>& arguments, std::string_view name);

// The arguments after the program name, up to the first empty one, that are none of the switches
// the program knows ("start", "min", "watch"), in order: they are ignored, and the user is told.
std::vector<std::string> UnknownArguments(const std::vector<std::string>& arguments);

}  // namespace swaptide
