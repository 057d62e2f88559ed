#pragma once
// `Swaptide.exe /?` and `Swaptide.exe --version`: told in a box instead of opening the window.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swaptide {

// The text of the box to show before exiting with 0 when an argument is "--version" (the version)
// or the switch "?" (the version and the switches), looked for as the switches are: after the
// program name, up to the first empty argument, the first one found deciding; otherwise nothing,
// and the window opens. `title` names the program, as the box's title does.
std::optional<std::string> InformationAskedFor(std::string_view title,
                                               const std::vector<std::string>& arguments);

}  // namespace swaptide
