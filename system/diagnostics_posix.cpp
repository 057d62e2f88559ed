#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace swaptide
