#pragma once
// An arrival watch that reports when a test says so. Like the real ones, it refuses a path that
// names no directory (here: none of the fake file system's), and reports nothing while stopped.

#include <optional>
#include <string>

#include "directory_watch.h"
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

  void Arrive() {
    if (watching) listener_.arrived();
  }
  void Lose(const std::string& reason) {
    if (!watching) return;
    watching = false;
    listener_.lost(reason);
  }

 private:
  const FakeFileSystem& files_;
  const Listener listener_;
};

}  // namespace swaptide
