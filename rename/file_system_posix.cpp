#include "file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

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

[[noreturn]] void ThrowDirectoryError(int error) {
  throw DirectoryError(std::generic_category().message(error));
}

bool FlagUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool LinksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class PosixDirectory : public Directory {
 public:
  PosixDirectory(DIR* dir, RenameAtFunction renameAt, LinkAtFunction linkAt)
      : dir_(dir), fd_(dirfd(dir)), renameAt_(renameAt), linkAt_(linkAt) {}
  ~PosixDirectory() override { closedir(dir_); }
  PosixDirectory(const PosixDirectory&) = delete;
  PosixDirectory& operator=(const PosixDirectory&) = delete;

  void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
    const std::int32_t utcOffset = UtcOffsetNow();
    rewinddir(dir_);
    for (;;) {
      // readdir tells its end from its failure only through errno.
      errno = 0;
      const dirent* entry = readdir(dir_);
      if (entry == nullptr) {
        if (errno != 0) ThrowDirectoryError(errno);
        return;
      }
      if (!HasPrefixIgnoringAsciiCase(entry->d_name, prefix)) continue;
      struct stat status;
      // Gone since readdir saw it, or not ours to look into: there is nothing to rename.
      if (fstatat(fd_, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
      list.push_back({entry->d_name, DosTimeKey(status.st_mtim.tv_sec, utcOffset)});
    }
  }

  // The way is chosen anew for every rename from what the file system answers, so one that
  // starts refusing the flag or links halfway through a pass is still handled.
  bool Rename(const std::string& from, const std::string& to) override {
    // A rename onto the same name is a success with nothing to do.
    if (from == to) return true;
    if (renameAt_(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    return FlagUnsupported(errno) && MoveWithoutFlag(from.c_str(), to.c_str());
  }

 private:
  // For file systems that refuse RENAME_NOREPLACE; still never replaces an existing entry.
  bool MoveWithoutFlag(const char* from, const char* to) {
    struct stat status;
    if (fstatat(fd_, from, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    const bool directory = S_ISDIR(status.st_mode);
    if (!directory) {
      // linkat fails on an existing target; a symlink is linked itself, not followed.
      if (linkAt_(fd_, from, fd_, to, 0) == 0) {
        if (unlinkat(fd_, from, 0) == 0) return true;
        unlinkat(fd_, to, 0);  // the old name stays: back to how it was found
        return false;
      }
      if (!LinksUnsupported(errno)) return false;
    }
    return MoveOntoClaim(from, to, directory);
  }

  // A plain rename replaces what it lands on, so an empty entry of our own claims the new name
  // first: its exclusive creation is the refusal when the name is taken, and afterwards the claim
  // is all the rename can replace. Checking that the name is free instead leaves a moment in
  // which another program's entry is lost. What remains is the instant between the claim and the
  // rename: another program that writes into the claimed empty file then, or swaps an empty
  // directory of its own in for the claimed one, loses that.
  bool MoveOntoClaim(const char* from, const char* to, bool directory) {
    struct stat claim;
    if (!Claim(to, directory, claim)) return false;
    if (renameAt_(fd_, from, fd_, to, 0) == 0) return true;
    // Removed only while it is the empty entry we made; a directory others filled stays anyway.
    struct stat now;
    if (fstatat(fd_, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, claim) &&
        (directory || now.st_size == 0)) {
      unlinkat(fd_, to, directory ? AT_REMOVEDIR : 0);
    }
    return false;
  }

  // Makes `name` an empty directory or file of our own and reads its identity into `claim`.
  // False when the name is taken; a claim that cannot be looked at gets an identity no entry has.
  bool Claim(const char* name, bool directory, struct stat& claim) {
    claim = {};
    if (directory) {
      if (mkdirat(fd_, name, 0700) != 0) return false;
      fstatat(fd_, name, &claim, AT_SYMLINK_NOFOLLOW);
      return true;
    }
    const int made = openat(fd_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0) return false;
    fstat(made, &claim);
    close(made);
    return true;
  }

  DIR* dir_;
  int fd_;
  RenameAtFunction renameAt_;
  LinkAtFunction linkAt_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(RenameAtFunction renameAt, LinkAtFunction linkAt)
    : renameAt_(renameAt), linkAt_(linkAt) {}

std::unique_ptr<Directory> PosixFileSystem::OpenDirectory(const std::string& path) {
  // An empty text names no directory; it is not taken as the current one.
  if (path.empty()) return nullptr;
  // O_DIRECTORY also keeps a FIFO put in the directory's place from blocking the open.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowDirectoryError(errno);
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    close(fd);
    ThrowDirectoryError(error);
  }
  return std::make_unique<PosixDirectory>(dir, renameAt_, linkAt_);
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::unique_ptr<FileSystem> CreateSystemFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace swaptide
