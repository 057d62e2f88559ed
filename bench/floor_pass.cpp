/*
 * Makes one rename pass with plain system calls. The directory is read to its end into a list of
 * names and times, the list is sorted, and only then are the entries renamed, so the reading never
 * meets a name the pass has just made.
 */
#include "bench/floor_pass.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "bench/received_names.h"

namespace swaptide::bench {
namespace {

struct Entry {
  std::string name;
  timespec mtime;
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringAsciiCase(const char* name, std::string_view prefix) {
  for (const char p : prefix) {
    // The zero check ends the comparison when `name` is shorter than `prefix`, before the pointer
    // can run past its end.
    if (*name == 0 || AsciiLower(*name) != AsciiLower(p)) return false;
    ++name;
  }
  return true;
}

bool Older(const Entry& a, const Entry& b) {
  if (a.mtime.tv_sec != b.mtime.tv_sec) return a.mtime.tv_sec < b.mtime.tv_sec;
  if (a.mtime.tv_nsec != b.mtime.tv_nsec) return a.mtime.tv_nsec < b.mtime.tv_nsec;
  return a.name < b.name;
}

std::string ReplaceAll(const std::string& name, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(name.size());
  std::size_t done = 0;
  // With "MSG1-MSG1", "MSG1" and "MSG2", matches at 0 and 5 move `done` to 4 and then 9, giving
  // "MSG2-MSG2".
  for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, done)) {
    result.append(name, done, at - done).append(to);
    done = at + from.size();
  }
  return result.append(name, done);
}

}  // namespace

void FloorPass(const std::string& dir, std::string_view from, std::string_view to) {
  DIR* stream = opendir(dir.c_str());
  if (!stream) throw std::system_error(errno, std::generic_category(), "opendir " + dir);
  const int fd = dirfd(stream);
  const std::string prefix = RapidScanPrefix(from);

  std::vector<Entry> entries;
  while (const dirent* entry = readdir(stream)) {
    if (!StartsWithIgnoringAsciiCase(entry->d_name, prefix)) continue;
    struct stat status;
    if (fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
      entries.push_back({entry->d_name, status.st_mtim});
  }
  std::sort(entries.begin(), entries.end(), Older);
  for (const Entry& entry : entries) {
    // The filter ignores case but ReplaceAll doesn't, so a lower-case name can come out unchanged;
    // RENAME_NOREPLACE then makes the call fail and the entry stays as it was.
    renameat2(fd, entry.name.c_str(), fd, ReplaceAll(entry.name, from, to).c_str(),
              RENAME_NOREPLACE);
  }
  closedir(stream);
}

}  // namespace swaptide::bench
