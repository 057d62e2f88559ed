#pragma once
// A temporary directory on real disk for one test. It is removed name by name as raw bytes, since
// the tests make names that are not UTF-8.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/file_bytes.h"

namespace swaptide {

// The names in `directory`, byte for byte.
inline std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  DIR* dir = opendir(directory.c_str());
  while (const dirent* entry = dir ? readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  if (dir) closedir(dir);
  return names;
}

// Removes `path` and everything under it, names of any bytes included. Links are not followed.
inline void RemoveTree(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return;
  if (S_ISDIR(status.st_mode)) {
    for (const std::string& name : Names(path)) RemoveTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

class ScratchDirectory {
 public:
  ScratchDirectory() : root_(MakeRoot()) {}
  ~ScratchDirectory() { RemoveTree(root_); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& name) const { return FileBytes(Path(name)); }
  // A dangling link exists too.
  bool Exists(const std::string& name) const {
    struct stat status;
    return lstat(Path(name).c_str(), &status) == 0;
  }

 private:
  static std::string MakeRoot() {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/swaptide-test-XXXXXX";
    // An empty root would put the test's files at the top of the file system.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("no temporary directory: " + std::string(std::strerror(errno)));
    }
    return pattern;
  }

  const std::string root_;
};

}  // namespace swaptide
