#include "system/diagnostics.h"

namespace swaptide {

std::string PriorityPrefix(LogPriority priority) {
  return '<' + std::to_string(static_cast<int>(priority)) + '>';
}

void PrintDiagnostic(LogPriority priority, std::string_view text) {
  static const bool prioritized = IsJournalStream(stderr);
  const std::string prefix = prioritized ? PriorityPrefix(priority) : std::string();
  std::string lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines += prefix;
    lines += text.substr(start, end - start);
    lines += '\n';
    start = end + 1;
  }
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace swaptide
