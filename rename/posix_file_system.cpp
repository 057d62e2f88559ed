#include "posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "dos_time_key.h"
#include "file_names.h"

namespace swaptide {
namespace {

// The offset in force now, not at each file's date: one offset shifts every key of a pass.
std::int32_t UtcOffsetNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::int32_t(local.tm_gmtoff);
}

bool FlagUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

class PosixDirectory : public Directory {
 public:
  PosixDirectory(DIR* dir, RenameAtFunction renameNoReplace)
      : dir_(dir), fd_(dirfd(dir)), renameNoReplace_(renameNoReplace) {}
  ~PosixDirectory() override { closedir(dir_); }
  PosixDirectory(const PosixDirectory&) = delete;
  PosixDirectory& operator=(const PosixDirectory&) = delete;

  void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
    const std::int32_t utcOffset = UtcOffsetNow();
    rewinddir(dir_);
    while (const dirent* entry = readdir(dir_)) {
      if (!HasPrefixIgnoringAsciiCase(entry->d_name, prefix)) continue;
      struct stat status;
      // Gone since readdir saw it, or not ours to look into: there is nothing to rename.
      if (fstatat(fd_, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
      list.push_back({entry->d_name, DosTimeKey(status.st_mtim.tv_sec, utcOffset)});
    }
  }

  bool Rename(const std::string& from, const std::string& to) override {
    // A rename onto the same name is a success with nothing to do.
    if (from == to) return true;
    if (renameNoReplace_(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    return FlagUnsupported(errno) && MoveWithoutFlag(from.c_str(), to.c_str());
  }

 private:
  // For file systems that refuse RENAME_NOREPLACE; still never replaces an existing entry.
  bool MoveWithoutFlag(const char* from, const char* to) {
    struct stat status;
    if (fstatat(fd_, from, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISDIR(status.st_mode)) {
      // linkat fails on an existing target; a symlink is linked itself, not followed.
      if (linkat(fd_, from, fd_, to, 0) != 0) return false;
      if (unlinkat(fd_, from, 0) == 0) return true;
      unlinkat(fd_, to, 0);  // the old name stays: back to how it was found
      return false;
    }
    // A directory cannot be hard-linked, and a plain rename replaces an empty directory: an empty
    // one of our own claims the name first, so that one is all the rename can replace. Checking
    // that the name is free instead leaves a moment in which another program's directory is lost.
    if (mkdirat(fd_, to, 0700) != 0) return false;
    if (renameat(fd_, from, fd_, to) == 0) return true;
    unlinkat(fd_, to, AT_REMOVEDIR);  // fails, and keeps them, if others put entries in it
    return false;
  }

  DIR* dir_;
  int fd_;
  RenameAtFunction renameNoReplace_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(RenameAtFunction renameNoReplace)
    : renameNoReplace_(renameNoReplace) {}

std::unique_ptr<Directory> PosixFileSystem::OpenDirectory(const std::string& path) {
  // An empty text names no directory; it is not taken as the current one.
  if (path.empty()) return nullptr;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixDirectory>(dir, renameNoReplace_);
}

std::unique_ptr<FileSystem> CreateSystemFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace swaptide
