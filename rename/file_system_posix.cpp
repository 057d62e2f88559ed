#include "file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <unordered_set>

#include "claim_journal.h"
#include "dos_time_key.h"
#include "file_names.h"
#include "lease_check.h"

namespace swaptide {

// The check lets its lease go at once whatever it hears, so a break's signal has nothing to tell.
void IgnoreLeaseBreaks() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        !(current.sa_flags & SA_SIGINFO)) {
      signal(SIGIO, SIG_IGN);
    }
  });
}

namespace {

// The offset in force now, not at each file's date: one offset shifts every key of a pass.
std::int32_t UtcOffsetNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::int32_t(local.tm_gmtoff);
}

std::string Reason(int error) { return std::generic_category().message(error); }

[[noreturn]] void ThrowDirectoryError(int error) { throw DirectoryError(Reason(error)); }

// A file last written this long ago or more is taken as whole without asking the kernel: a
// backlog of old files costs no more than it did, and a writer that held a file open without
// writing for an hour has stopped.
constexpr std::int64_t kSettledAfterSeconds = 3600;

// Where the kernel cannot say whether a writer holds a file (no lease: another user's file, a
// network mount), a file written this recently is taken as still being written.
constexpr std::int64_t kQuietSeconds = 5;

// NFS and SMB refuse a lease with EAGAIN also where the server granted no delegation or oplock,
// so there a refusal says nothing of a writer, and the file's times must tell.
bool LeaseRefusalMeansAWriter(int fd) {
  struct statfs fileSystem;
  return fstatfs(fd, &fileSystem) != 0 || !NetworkFileSystem(fileSystem.f_type);
}

bool RecentlyWritten(const struct stat& status, std::int64_t now) {
  return status.st_mtim.tv_sec > now - kSettledAfterSeconds;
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

// An even second of the 1990s, different for each claim: exFAT keeps whole seconds, and no file
// received or made by another program carries it by chance.
std::int64_t NewMarker() {
  static thread_local std::mt19937 random{std::random_device()()};
  return 631152000 + 2 * std::int64_t(random() % 157784630);
}

class PosixDirectory : public Directory {
 public:
  PosixDirectory(DIR* dir, std::string path, RenameAtFunction renameAt, LinkAtFunction linkAt,
                 std::shared_ptr<ClaimJournal> journal)
      : dir_(dir),
        fd_(dirfd(dir)),
        path_(std::move(path)),
        renameAt_(renameAt),
        linkAt_(linkAt),
        journal_(std::move(journal)) {}
  ~PosixDirectory() override { closedir(dir_); }
  PosixDirectory(const PosixDirectory&) = delete;
  PosixDirectory& operator=(const PosixDirectory&) = delete;

  void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
    const std::int32_t utcOffset = UtcOffsetNow();
    const std::int64_t now = std::time(nullptr);
    recent_.clear();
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
      if (S_ISREG(status.st_mode) && RecentlyWritten(status, now)) {
        recent_.insert(std::hash<std::string_view>()(entry->d_name));
      }
    }
  }

  // The way is chosen anew for every rename from what the file system answers, so one that
  // starts refusing the flag or links halfway through a pass is still handled.
  RenameOutcome Rename(const std::string& from, const std::string& to) override {
    if (recent_.contains(std::hash<std::string_view>()(from))) {
      if (const std::optional<RenameOutcome> inUse = WriterHolds(from.c_str())) return *inUse;
    }
    // A rename onto the same name is a success with nothing to do.
    if (from == to) return RenameOutcome::Renamed();
    if (renameAt_(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) {
      return RenameOutcome::Renamed();
    }
    const int error = errno;
    if (FlagUnsupported(error)) return MoveWithoutFlag(from.c_str(), to.c_str());
    return Failed(error);
  }

 private:
  RenameOutcome Failed(int error) {
    if (error == ENOENT) return Gone();
    // A directory renamed onto a non-empty one: the new name is taken as well.
    if (error == EEXIST || error == ENOTEMPTY) return RenameOutcome::NameTaken();
    return RenameOutcome::Refused(Reason(error));
  }

  // An entry another program took since the listing is no fault; the directory itself removed
  // meanwhile is.
  RenameOutcome Gone() {
    struct stat status;
    if (fstat(fd_, &status) == 0 && status.st_nlink == 0) {
      return RenameOutcome::Refused("the directory was removed");
    }
    return RenameOutcome::Gone();
  }

  // Whether a writer still holds `name` open: the outcome to answer instead of renaming it, or
  // nothing when it may be renamed. The kernel refuses a read lease while any process has the
  // file open for writing; the lease is let go at once, so nothing waits on it. The file is
  // opened without following a link and without blocking on what took its place since the
  // listing, and is never read.
  std::optional<RenameOutcome> WriterHolds(const char* name) {
    const int fd = openat(fd_, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return Gone();
      // Not ours to open (another user's file without read access): its times must tell.
      struct stat status;
      if (fstatat(fd_, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return Failed(errno);
      return StillChanging(status);
    }
    struct stat status;
    std::optional<RenameOutcome> outcome;
    if (fstat(fd, &status) != 0) {
      outcome = RenameOutcome::Refused(Reason(errno));
    } else if (S_ISREG(status.st_mode)) {
      IgnoreLeaseBreaks();
      if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
      } else if (errno == EAGAIN && LeaseRefusalMeansAWriter(fd)) {
        outcome = RenameOutcome::StillBeingWritten();
      } else {
        // No lease to be had here (not the owner, a file system that gives none, a network
        // file system whose server granted none).
        outcome = StillChanging(status);
      }
    }
    close(fd);
    return outcome;
  }

  static std::optional<RenameOutcome> StillChanging(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    if (status.st_mtim.tv_sec > std::int64_t(std::time(nullptr)) - kQuietSeconds) {
      return RenameOutcome::StillBeingWritten();
    }
    return std::nullopt;
  }

  // For file systems that refuse RENAME_NOREPLACE; still never replaces an existing entry.
  RenameOutcome MoveWithoutFlag(const char* from, const char* to) {
    struct stat status;
    if (fstatat(fd_, from, &status, AT_SYMLINK_NOFOLLOW) != 0) return Failed(errno);
    const bool directory = S_ISDIR(status.st_mode);
    if (!directory) {
      // linkat fails on an existing target; a symlink is linked itself, not followed.
      if (linkAt_(fd_, from, fd_, to, 0) == 0) {
        if (unlinkat(fd_, from, 0) == 0) return RenameOutcome::Renamed();
        const int error = errno;
        unlinkat(fd_, to, 0);  // the old name stays: back to how it was found
        return Failed(error);
      }
      const int error = errno;
      // A crash between the link and the unlink of an earlier move left both names on the one
      // file: dropping the old name finishes that move, and loses nothing.
      struct stat target;
      if (error == EEXIST && fstatat(fd_, to, &target, AT_SYMLINK_NOFOLLOW) == 0 &&
          SameEntry(status, target) && target.st_nlink > 1) {
        return unlinkat(fd_, from, 0) == 0 ? RenameOutcome::Renamed() : Failed(errno);
      }
      if (!LinksUnsupported(error)) return Failed(error);
    }
    if (MoveOntoClaim(from, to, directory)) return RenameOutcome::Renamed();
    // The entry was there a call ago; errno is still the failed call's, which the claim's
    // cleanup keeps.
    const int error = errno;
    // The source may have been taken by another program meanwhile: then it is gone, whatever
    // call failed last (the journal's, where it could not be written).
    if (fstatat(fd_, from, &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) return Gone();
    if (error == EEXIST) return RenameOutcome::NameTaken();
    return RenameOutcome::Refused(error != 0 ? Reason(error) : "the new name could not be claimed");
  }

  // A plain rename replaces what it lands on, so an empty entry of our own claims the new name
  // first: its exclusive creation is the refusal when the name is taken, and afterwards the claim
  // is all the rename can replace. Checking that the name is free instead leaves a moment in
  // which another program's entry is lost. What remains is the instant between the claim and the
  // rename: another program that writes into the claimed empty file then, or swaps an empty
  // directory of its own in for the claimed one, loses that. A crash in that instant would leave
  // the claim standing, so each claim is in the journal before it is made (see Settle).
  bool MoveOntoClaim(const char* from, const char* to, bool directory) {
    ClaimRecord record{path_, 0, from, to, OtherLetterCase(to), NewMarker()};
    struct statfs fileSystem;
    if (fstatfs(fd_, &fileSystem) != 0) return false;
    record.fileSystemType = std::int64_t(fileSystem.f_type);
    // Where letter case is ignored, the claim is spelt in the other case: the spelling is its mark
    // from the instant it exists, which no crash can part from it (the marker is set a call later).
    const std::string otherFrom = OtherLetterCase(from);
    struct stat status;
    if (record.claim != record.to &&
        fstatat(fd_, otherFrom.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
      if (const std::optional<bool> moved = Journaled(record, directory)) return *moved;
    }
    record.claim = record.to;
    return Journaled(record, directory).value_or(false);
  }

  // Claims and renames with the claim on record meanwhile; no record, no claim, and the rename is
  // refused. Nothing when a claim in the other case did not come to hold the new name: an entry so
  // spelt in a directory that tells case apart fooled the test, and the exact name is to be tried.
  std::optional<bool> Journaled(const ClaimRecord& record, bool directory) {
    if (!journal_->Begin(record)) return false;
    const std::optional<bool> moved = ClaimAndMove(record, directory);
    journal_->End();
    return moved;
  }

  std::optional<bool> ClaimAndMove(const ClaimRecord& record, bool directory) {
    const bool otherCase = record.claim != record.to;
    struct stat claim;
    if (!Claim(record.claim.c_str(), directory, record.marker, claim)) {
      return otherCase ? std::nullopt : std::optional(false);
    }
    if (otherCase && !Holds(record.to.c_str(), directory, record.marker)) {
      RemoveClaim(record.claim.c_str(), directory, claim);
      return std::nullopt;
    }
    if (renameAt_(fd_, record.from.c_str(), fd_, record.to.c_str(), 0) == 0) return true;
    RemoveClaim(record.claim.c_str(), directory, claim);
    return false;
  }

  // Makes `name` an empty directory or file of our own, marked with `marker` as its modification
  // time, and reads its identity into `claim`. False when the name is taken or cannot be marked.
  bool Claim(const char* name, bool directory, std::int64_t marker, struct stat& claim) {
    claim = {};
    const timespec times[2] = {{marker, 0}, {marker, 0}};
    bool marked;
    if (directory) {
      if (mkdirat(fd_, name, 0700) != 0) return false;
      marked = fstatat(fd_, name, &claim, AT_SYMLINK_NOFOLLOW) == 0 &&
               utimensat(fd_, name, times, AT_SYMLINK_NOFOLLOW) == 0;
    } else {
      const int made = openat(fd_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (made < 0) return false;
      marked = fstat(made, &claim) == 0 && futimens(made, times) == 0;
      close(made);
    }
    if (marked) return true;
    RemoveClaim(name, directory, claim);
    return false;
  }

  // Whether `name` is the marked empty entry just made, under whatever spelling.
  bool Holds(const char* name, bool directory, std::int64_t marker) {
    struct stat now;
    return fstatat(fd_, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_mtim.tv_sec == marker &&
           (directory ? S_ISDIR(now.st_mode) : S_ISREG(now.st_mode) && now.st_size == 0);
  }

  // Removed only while it is the empty entry we made; a directory others filled stays anyway.
  // A claim that could not be looked at has an identity no entry has, and stays for Settle.
  void RemoveClaim(const char* name, bool directory, const struct stat& claim) {
    const int error = errno;  // the reason the claim is removed, for the caller to report
    struct stat now;
    if (fstatat(fd_, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, claim) &&
        (directory || now.st_size == 0)) {
      unlinkat(fd_, name, directory ? AT_REMOVEDIR : 0);
    }
    errno = error;
  }

  DIR* dir_;
  int fd_;
  const std::string path_;  // absolute: where the journal's records say the claims are
  RenameAtFunction renameAt_;
  LinkAtFunction linkAt_;
  const std::shared_ptr<ClaimJournal> journal_;
  // The names' hashes of the regular files the last listing saw written lately: only they are
  // asked about a writer. Hashes keep a backlog of such files small; two names sharing one only
  // cost the other an extra question.
  std::unordered_set<std::size_t> recent_;
};

std::string AbsolutePath(const std::string& path) {
  if (path.front() == '/') return path;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) ? std::string(here) + '/' + path : path;
}

}  // namespace

PosixFileSystem::PosixFileSystem(RenameAtFunction renameAt, LinkAtFunction linkAt,
                                 const std::string& claimJournal)
    : renameAt_(renameAt),
      linkAt_(linkAt),
      journal_(std::make_shared<ClaimJournal>(claimJournal)) {}

std::unique_ptr<Directory> PosixFileSystem::OpenDirectory(const std::string& path) {
  // Before every pass, so also at start: what a crash left of a rename is cleared before the
  // listing could report its names.
  journal_->Settle();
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
  return std::make_unique<PosixDirectory>(dir, AbsolutePath(path), renameAt_, linkAt_, journal_);
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string PosixFileSystem::WriterCheck(const std::string& path) {
  return DescribeLeaseCheck(LeaseFactsFor(path));
}

std::unique_ptr<FileSystem> CreateSystemFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace swaptide
