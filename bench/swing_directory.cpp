/*
 * Fills a real directory with empty files, lets passes rename them and reads the directory again
 * after each pass to check the outcome. The flag `namedForA_` records which satellite the matching
 * files are named for; it starts at A, as the constructor names them, and RunPass flips it. The
 * check comes after the pass has given its time, so it does not count in the figure.
 */
#include "bench/swing_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "bench/received_names.h"

namespace swaptide::bench {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed opendir is never passed to
// closedir.
struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

DirHandle OpenDir(const std::string& path) {
  DirHandle dir(opendir(path.c_str()));
  if (!dir) ThrowErrno("opendir " + path);
  return dir;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// 2024-01-01 12:00:00 UTC: an even second, so every matching entry shares one two-second slot
// and each comparison of two of them falls through to their names.
constexpr timespec kSlotTime = {1704110400, 0};

// An even second a minute ago.
timespec AMinuteAgo() {
  // An odd second is rounded down: 1704110461 becomes 1704110460.
  const std::time_t then = std::time(nullptr) - 60;
  return {then - then % 2, 0};
}

// A null `slot` leaves the file with the time of its creation.
void CreateEmptyFile(int dirFd, const std::string& name, const timespec* slot) {
  // O_EXCL makes a repeated name an error, so the directory holds exactly as many files as were
  // asked for.
  const int fd = openat(dirFd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno("create " + name);
  const timespec times[2] = {slot ? *slot : timespec{}, slot ? *slot : timespec{}};
  if (slot && futimens(fd, times) != 0) ThrowErrno("futimens " + name);
  close(fd);
}

}  // namespace

SwingDirectory::SwingDirectory(const std::string& parent, int matching, int others,
                               bool justWritten)
    : matching_(matching) {
  const timespec slot = justWritten ? AMinuteAgo() : kSlotTime;
  std::string pattern = parent + "/swaptide-bench.XXXXXX";
  // mkdtemp writes the name it chose over the X's, so `pattern` is the real path only after this
  // call.
  if (!mkdtemp(pattern.data())) ThrowErrno("mkdtemp under " + parent);
  path_ = pattern;
  DirHandle dir = OpenDir(path_);
  for (int i = 0; i < matching; ++i)
    CreateEmptyFile(dirfd(dir.get()), RapidScanName(kSatelliteA, i), &slot);
  for (int i = 0; i < others; ++i) CreateEmptyFile(dirfd(dir.get()), FullDiskName(i), nullptr);
}

SwingDirectory::~SwingDirectory() {
  // Calls opendir directly because OpenDir throws, and an exception leaving a destructor would end
  // the program.
  DIR* dir = opendir(path_.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (!IsDotOrDotDot(entry->d_name)) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
  rmdir(path_.c_str());
}

TimedPass Timed(Pass pass) {
  return
      [pass = std::move(pass)](const std::string& dir, std::string_view from, std::string_view to) {
        const Stopwatch stopwatch;
        pass(dir, from, to);
        return stopwatch.Elapsed();
      };
}

PassTime SwingDirectory::RunPass(const TimedPass& pass) {
  const std::string_view from = namedForA_ ? kSatelliteA : kSatelliteB;
  const std::string_view to = namedForA_ ? kSatelliteB : kSatelliteA;
  const PassTime took = pass(path_, from, to);
  namedForA_ = !namedForA_;

  const std::string fromPrefix = RapidScanPrefix(from);
  const std::string toPrefix = RapidScanPrefix(to);
  int left = 0;
  int renamed = 0;
  DirHandle dir = OpenDir(path_);
  while (const dirent* entry = readdir(dir.get())) {
    left += std::strncmp(entry->d_name, fromPrefix.c_str(), fromPrefix.size()) == 0;
    renamed += std::strncmp(entry->d_name, toPrefix.c_str(), toPrefix.size()) == 0;
  }
  // Both counts are needed: a file deleted or given some other name leaves `left` at 0 but makes
  // `renamed` fall short of `matching_`.
  if (left != 0 || renamed != matching_) {
    throw std::runtime_error("a pass from " + std::string(from) + " left " + std::to_string(left) +
                             " entries and renamed " + std::to_string(renamed) + " of " +
                             std::to_string(matching_));
  }
  return took;
}

}  // namespace swaptide::bench
