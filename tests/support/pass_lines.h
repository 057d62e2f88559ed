#pragma once
// A pass's log text as the lines the pane shows, for tests to compare line by line.

#include <string>
#include <vector>

#include "rename/rename_pass.h"

namespace swaptide {

// The report's text split at its line breaks; a break after the last line would show as an empty
// line at the end.
inline std::vector<std::string> LinesOf(const PassReport& report) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = report.text.find('\n', start);
    lines.push_back(report.text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace swaptide
