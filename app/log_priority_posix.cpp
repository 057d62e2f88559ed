/*
 * Compares the stream's device and inode, from fstat, with those in JOURNAL_STREAM; a missing
 * variable or a failed fstat means no.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "log_priority.h"

namespace swaptide {

bool IsJournalStream(std::FILE* stream) {
  const char* named = std::getenv("JOURNAL_STREAM");
  struct stat info {};
  if (!named || fstat(fileno(stream), &info) != 0) return false;
  // "DEV:INODE", both in decimal.
  return named == std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
}

}  // namespace swaptide
