#pragma once
// An arrival watch over the fake file system, told by a test what the system reports and
// sorting it as the real ones do: only the watched directory counts, and of its changes only an
// entry under the prefix made, moved in or written, or renamed into the prefix from a name
// outside it. Like the real ones, it refuses a path that names no directory (here: none of the
// fake file system's), and reports nothing while stopped or after a loss.

#include <optional>
#include <string>

#include "directory_watch.h"
#include "file_names.h"
#include "support/fake_file_system.h"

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

  // The system reports `name` in `directory` made, moved in, or closed after being written.
  void Changed(const std::string& directory, const std::string& name) {
    if (Watches(directory) && HasPrefixIgnoringAsciiCase(name, prefix)) listener_.arrived();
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
