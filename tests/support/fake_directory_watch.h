#pragma once
// An arrival watch over the fake file system, told by a test what the system reports and
// sorting it as the real ones do: only the watched directory counts, and of its changes only an
// entry under the prefix moved in or written, or renamed into the prefix from a name outside it,
// each by name, and an overflow of the system's queue. Like the real ones, it refuses a path that names no directory (here: none of the
// fake file system's), and reports nothing while stopped or after a loss.

#include <optional>
#include <string>
#include <vector>

#include "app/directory_watch.h"
#include "rename/file_names.h"
#include "tests/support/fake_file_system.h"

namespace swaptide {

class FakeDirectoryWatch : public DirectoryWatch {
 public:
  FakeDirectoryWatch(const FakeFileSystem& files, Listener listener)
      : files_(files), listener_(std::move(listener)) {}

  // A reason to refuse every Watch with, as a system whose limit of watches is reached does.
  std::optional<std::string> refusal;

  bool watching = false;
  std::string path;  // the last Watch's
  std::string prefix;
  int watchCalls = 0;

  void Watch(const std::string& newPath, std::string_view newPrefix) override {
    ++watchCalls;
    watching = false;
    path = newPath;
    prefix = newPrefix;
    if (!files_.directories.contains(newPath)) throw WatchError("No such file or directory");
    if (refusal) throw WatchError(*refusal);
    watching = true;
  }
  void Stop() override { watching = false; }

  // The system reports `names` in `directory` moved in, or closed after being written, in one
  // read.
  void Changed(const std::string& directory, const std::vector<std::string>& names) {
    if (!Watches(directory)) return;
    Arrivals arrivals;
    for (const std::string& name : names) {
      if (HasPrefixIgnoringAsciiCase(name, prefix)) arrivals.names.push_back(name);
    }
    if (!arrivals.names.empty()) listener_.arrived(arrivals);
  }
  void Changed(const std::string& directory, const std::string& name) {
    Changed(directory, std::vector<std::string>{name});
  }
  // The system's queue of what it had to tell about `directory` overflowed.
  void Overflowed(const std::string& directory) {
    if (Watches(directory)) listener_.arrived({{}, true});
  }
  // The system reports `from` renamed to `to` within `directory`: an entry already under the
  // prefix has arrived before.
  void Renamed(const std::string& directory, const std::string& from, const std::string& to) {
    if (!HasPrefixIgnoringAsciiCase(from, prefix)) Changed(directory, to);
  }
  // The system reports `directory` itself deleted.
  void Removed(const std::string& directory) {
    if (Watches(directory)) Lose("the directory was deleted");
  }
  // A mount changes what the watched path leads to, for `reason`; the watch follows it, as the
  // real ones do where the system tells them.
  void Remount(const std::string& reason) {
    if (watching) listener_.remounted(reason);
  }
  // The system ends the watch for `reason`.
  void Lose(const std::string& reason) {
    if (!watching) return;
    watching = false;
    listener_.lost(reason);
  }

 private:
  bool Watches(const std::string& directory) const { return watching && directory == path; }

  const FakeFileSystem& files_;
  const Listener listener_;
};

}  // namespace swaptide
