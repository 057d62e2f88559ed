#pragma once
// `swaptide --help` and `swaptide --version`: answered before the window or even the toolkit
// starts, so they need no screen.

#include <optional>
#include <string>
#include <vector>

namespace swaptide {

// The text to print and exit with 0 on when an argument is "--help" or "--version" (looked for as
// the switches are: after the program name, up to the first empty argument); otherwise nothing,
// and the window starts. The settings it names are those of the program name, `arguments[0]`.
std::optional<std::string> InformationAskedFor(const std::vector<std::string>& arguments);

}  // namespace swaptide
