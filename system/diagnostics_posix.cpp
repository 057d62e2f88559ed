#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "system/diagnostics.h"

namespace swaptide {

bool IsJournalStream(std::FILE* stream) {
  const char* named = std::getenv("JOURNAL_STREAM");
  struct stat info {};
  if (!named || fstat(fileno(stream), &info) != 0) return false;
  // "DEV:INODE", both in decimal.
  return named == std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
}

// One journal stream (JOURNAL_STREAM naming both) is one inode as well.
bool StandardStreamsShared() {
  struct stat out {};
  struct stat err {};
  return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

// One fputs of every line, so that lines said on two threads at once do not interleave.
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
