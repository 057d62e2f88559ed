#pragma once
// How a file name shows in the log pane.

#include <string>
#include <string_view>

namespace swaptide {

// `name` as UTF-8 text for one log line: bytes that are not UTF-8 show as U+FFFD and control or
// line-breaking characters show escaped (\n, \t, \x1b, \u2028), so a name never splits a line.
// A backslash stays a backslash.
std::string DisplayName(std::string_view name);

// Appends DisplayName(name) to `text`, without a string of its own in between.
void AppendDisplayName(std::string& text, std::string_view name);

}  // namespace swaptide
