#include "rename/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rename/claim_journal.h"
#include "rename/dos_time_key.h"
#include "rename/file_names.h"
#include "rename/lease_check.h"
#include "system/file_descriptor.h"
#include "system/ignore_result.h"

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

// An even second of the 1990s, different for each claim: exFAT keeps whole seconds, and no entry
// received or made by another program carries it by chance.
std::int64_t NewMarker() {
  static thread_local std::mt19937 random{std::random_device()()};
  return 631152000 + 2 * std::int64_t(random() % 157784630);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// A file stamped in the future by a clock ahead of ours (a sender's, kept by a copy that keeps
// times; a network server's) has times that cannot say how long it has been still. What it
// looked like is kept from one look to the next, and its quiet time counts from the first look
// that saw it as it is now, on our own clock.
class FutureStamps {
 public:
  // Whether the file `status` describes has looked as it does now for less than `quiet` seconds.
  bool ChangedWithin(const struct stat& status, std::int64_t now, std::int64_t quiet) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ForgetStale(now);
    Look& look = looks_[{status.st_dev, status.st_ino}];
    const bool same = look.seen && look.size == status.st_size &&
                      SameTime(look.modified, status.st_mtim) &&
                      SameTime(look.changed, status.st_ctim) && now >= look.since;
    if (!same) look = {true, status.st_size, status.st_mtim, status.st_ctim, now, now};
    look.last = now;
    return now - look.since < quiet;
  }

 private:
  struct Look {
    bool seen = false;
    off_t size = 0;
    timespec modified{}, changed{};
    std::int64_t since = 0;  // when it was first seen as it is
    std::int64_t last = 0;   // when it was last looked at
  };

  // A file not looked at for an hour was renamed or taken: only the files still waiting stay.
  void ForgetStale(std::int64_t now) {
    if (now - forgotten_ < 60 && now >= forgotten_) return;
    forgotten_ = now;
    std::erase_if(looks_, [&](const auto& entry) {
      return now - entry.second.last > kSettledAfterSeconds || now < entry.second.last;
    });
  }

  std::mutex mutex_;
  std::map<std::pair<dev_t, ino_t>, Look> looks_;
  std::int64_t forgotten_ = 0;
};

namespace {

class PosixDirectory : public Directory {
 public:
  PosixDirectory(DIR* dir, std::string path, const RenameCalls& calls,
                 std::shared_ptr<ClaimJournal> journal, std::shared_ptr<FutureStamps> futureStamps)
      : dir_(dir),
        fd_(dirfd(dir)),
        path_(std::move(path)),
        calls_(calls),
        journal_(std::move(journal)),
        futureStamps_(std::move(futureStamps)) {}
  // Only read through the stream: a failed close loses nothing.
  ~PosixDirectory() override { IgnoreResult(closedir(dir_)); }
  PosixDirectory(const PosixDirectory&) = delete;
  PosixDirectory& operator=(const PosixDirectory&) = delete;

  void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
    const std::int32_t utcOffset = UtcOffsetNow();
    const std::int64_t now = calls_.clock(nullptr);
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

  void FindNamed(const std::vector<std::string>& names, std::vector<FoundEntry>& list) override {
    const std::int32_t utcOffset = UtcOffsetNow();
    const std::int64_t now = calls_.clock(nullptr);
    recent_.clear();
    for (const std::string& name : names) {
      struct stat status;
      // Gone since it was reported, or not ours to look into: there is nothing to rename.
      if (fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
      list.push_back({name, DosTimeKey(status.st_mtim.tv_sec, utcOffset)});
      if (S_ISREG(status.st_mode) && RecentlyWritten(status, now)) {
        recent_.insert(std::hash<std::string_view>()(name));
      }
    }
  }

  // The way is chosen anew for every rename from what the file system answers, so one that
  // starts refusing the flag or links halfway through a pass is still handled. Another copy of
  // the program, or another program, may act on either name between any two calls, so after a
  // call that fails what happens next is decided from what the names hold then.
  RenameOutcome Rename(const std::string& from, const std::string& to) override {
    if (recent_.contains(std::hash<std::string_view>()(from))) {
      if (const std::optional<RenameOutcome> inUse = WriterHolds(from.c_str())) return *inUse;
    }
    // A rename onto the same name is a success with nothing to do.
    if (from == to) return RenameOutcome::Renamed();
    if (calls_.renameAt(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) {
      return RenameOutcome::Renamed();
    }
    const int error = errno;
    if (FlagUnsupported(error)) return MoveWithoutFlag(from.c_str(), to.c_str());
    // The kernel answers EEXIST for a taken name before it asks the file system whether it has
    // the flag: the new name may be a link another copy just made.
    return AfterFailure(from.c_str(), to.c_str(), error, true);
  }

 private:
  // 0 when `name` stands, else why not (ENOENT: it does not).
  int Look(const char* name, struct stat& status) {
    return calls_.statAt(fd_, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  }

  // After a call failed with `error`: an entry no longer there was taken, by another copy or
  // another program, and is no fault. `mayBeLinked` where the two names may be links of one file.
  RenameOutcome AfterFailure(const char* from, const char* to, int error, bool mayBeLinked) {
    struct stat source;
    const int looked = Look(from, source);
    if (looked == ENOENT || error == ENOENT) return Gone();
    // A directory renamed onto a non-empty one: the new name is taken as well.
    if (error == EEXIST || error == ENOTEMPTY) {
      return looked == 0 ? AfterNameTaken(from, to, source, mayBeLinked)
                         : RenameOutcome::NameTaken();
    }
    return RenameOutcome::Refused(Reason(error));
  }

  // The new name stands while `source` is still under the old one. One file under both names is
  // a move by link that a crash cut short, or that another copy is making: dropping the old name
  // finishes it, and the file keeps the new one.
  RenameOutcome AfterNameTaken(const char* from, const char* to, const struct stat& source,
                               bool mayBeLinked) {
    struct stat target;
    if (Look(to, target) != 0) return TakenUnlessGone(from);
    if (SameEntry(source, target)) {
      // One name, found under both spellings where letter case is ignored; or the old name was
      // dropped by another copy since it was looked at.
      if (target.st_nlink < 2) return TakenUnlessGone(from);
      return DropOldName(from, to, target, false);
    }
    // Where a FUSE file system numbers each name apart and counts one link (sshfs), a file under
    // both names shows as two entries: there the same bytes under both tell it, and dropping the
    // old name then loses nothing either. Elsewhere two such entries are two files.
    if (mayBeLinked && NumbersNamesApart(source, target) && SameBytes(from, to, source, target)) {
      return DropOldName(from, to, target, false);
    }
    return TakenUnlessGone(from);
  }

  // Another copy that moves the entry while it is looked at takes the old name with it.
  RenameOutcome TakenUnlessGone(const char* from) {
    struct stat now;
    return Look(from, now) == ENOENT ? Gone() : RenameOutcome::NameTaken();
  }

  bool NumbersNamesApart(const struct stat& source, const struct stat& target) {
    struct statfs fileSystem;
    return source.st_nlink == 1 && target.st_nlink == 1 &&
           calls_.statFs(fd_, &fileSystem) == 0 && fileSystem.f_type == FUSE_SUPER_MAGIC;
  }

  // Whether `from` and `to`, two names that differ beyond letter case, hold regular files of the
  // same size, time and bytes.
  bool SameBytes(const char* from, const char* to, const struct stat& source,
                 const struct stat& target) {
    if (!S_ISREG(source.st_mode) || !S_ISREG(target.st_mode) ||
        source.st_size != target.st_size || !SameTime(source.st_mtim, target.st_mtim) ||
        strcasecmp(from, to) == 0) {
      return false;
    }
    const int flags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    const FileDescriptor first(openat(fd_, from, flags)), second(openat(fd_, to, flags));
    bool same = first && second;
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<char> a(same ? kChunk : 0), b(same ? kChunk : 0);
    for (off_t at = 0; same;) {
      const ssize_t got = pread(first.Get(), a.data(), kChunk, at);
      same = got >= 0 && pread(second.Get(), b.data(), kChunk, at) == got &&
             std::memcmp(a.data(), b.data(), std::size_t(got)) == 0;
      if (got <= 0) break;
      at += got;
    }
    return same;
  }

  // `file` stands under both names; the old one goes. Never the new one because the old one is
  // gone: the file has its last name there.
  RenameOutcome DropOldName(const char* from, const char* to, const struct stat& file,
                            bool linkedHere) {
    if (calls_.unlinkAt(fd_, from, 0) == 0) return RenameOutcome::Renamed();
    const int error = errno;
    struct stat now;
    if (error == ENOENT) {
      // Another copy dropped it first, finishing the move.
      return linkedHere && Look(to, now) == 0 && SameEntry(now, file) ? RenameOutcome::Renamed()
                                                                       : Gone();
    }
    // The old name cannot go (a sticky directory, another owner's file): the new name made here
    // is taken back while the old one is seen to hold the file, so that it is not handed on
    // under both.
    // Where it cannot go either, nothing more can be done: the file stands under both names, as
    // a crash between the two calls would leave it, and the old name's refusal is what is told.
    if (linkedHere && Look(from, now) == 0 && SameEntry(now, file)) {
      IgnoreResult(calls_.unlinkAt(fd_, to, 0));
    }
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
    // A FUSE share's writers may be on the server or another client, which a lease granted here
    // never sees: there the times must tell, and the file is not opened.
    if (!onFuseShare_) onFuseShare_ = OnFuseShare(fd_);
    if (*onFuseShare_) return ChangedLately(name);
    const FileDescriptor fd(
        openat(fd_, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
      if (errno == ENOENT) return Gone();
      // Not ours to open (another user's file without read access): its times must tell.
      return ChangedLately(name);
    }
    struct stat status;
    std::optional<RenameOutcome> outcome;
    if (fstat(fd.Get(), &status) != 0) {
      outcome = RenameOutcome::Refused(Reason(errno));
    } else if (S_ISREG(status.st_mode)) {
      IgnoreLeaseBreaks();
      if (fcntl(fd.Get(), F_SETLEASE, F_RDLCK) == 0) {
        // The close a moment later ends the lease as well.
        IgnoreResult(fcntl(fd.Get(), F_SETLEASE, F_UNLCK));
      } else if (errno == EAGAIN && LeaseRefusalMeansAWriter(fd.Get())) {
        outcome = RenameOutcome::StillBeingWritten();
      } else {
        // No lease to be had here (not the owner, a file system that gives none, a network
        // file system whose server granted none).
        outcome = StillChanging(status);
      }
    }
    return outcome;
  }

  // StillChanging for `name`, looked at without opening it.
  std::optional<RenameOutcome> ChangedLately(const char* name) {
    struct stat status;
    if (fstatat(fd_, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? Gone() : RenameOutcome::Refused(Reason(errno));
    }
    return StillChanging(status);
  }

  // Where no lease can be had, a file changed within the quiet time is taken as still being
  // written. A modification time in the future says nothing of that: then the change time does,
  // which only the kernel sets, unless it is in the future as well (a network server's clock
  // ahead of ours), and then whether the file changed since an earlier look.
  std::optional<RenameOutcome> StillChanging(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    const std::int64_t now = calls_.clock(nullptr);
    bool changing;
    if (status.st_mtim.tv_sec <= now) {
      changing = status.st_mtim.tv_sec > now - kQuietSeconds;
    } else if (status.st_ctim.tv_sec <= now) {
      changing = status.st_ctim.tv_sec > now - kQuietSeconds;
    } else {
      changing = futureStamps_->ChangedWithin(status, now, kQuietSeconds);
    }
    if (changing) return RenameOutcome::StillBeingWritten();
    return std::nullopt;
  }

  // For file systems that refuse RENAME_NOREPLACE; still never replaces an existing entry. With
  // hard links the new name is made as a second link, which fails where the name is taken, and
  // the old one dropped: at every instant the file stands whole under one name or both.
  RenameOutcome MoveWithoutFlag(const char* from, const char* to) {
    struct stat source;
    if (const int looked = Look(from, source)) {
      return looked == ENOENT ? Gone() : RenameOutcome::Refused(Reason(looked));
    }
    if (S_ISDIR(source.st_mode)) return MoveDirectoryOntoClaim(from, to);
    // linkat fails on an existing target; a symlink is linked itself, not followed.
    if (calls_.linkAt(fd_, from, fd_, to, 0) == 0) return DropOldName(from, to, source, true);
    const int error = errno;
    if (!LinksUnsupported(error)) return AfterFailure(from, to, error, true);
    return MoveOntoFreeName(from, to, source);
  }

  // Neither the flag nor links (exFAT, SMB): a plain rename replaces what it lands
  // on, so the new name is looked up first, which finds it under any spelling where letter case
  // is ignored, and the rename made only when nothing answers. Nothing stands under the new name
  // before the whole file does, so a reader never opens an empty or partial one, and a crash
  // at any instant leaves the entry under one of its names with nothing to clear. What remains
  // is the instant between the look and the rename: an entry another program makes under the
  // new name then is replaced.
  RenameOutcome MoveOntoFreeName(const char* from, const char* to, const struct stat& source) {
    struct stat target;
    const int looked = Look(to, target);
    if (looked == 0) return AfterNameTaken(from, to, source, false);
    if (looked != ENOENT) return AfterFailure(from, to, looked, false);
    if (calls_.renameAt(fd_, from, fd_, to, 0) == 0) return RenameOutcome::Renamed();
    const int error = errno;
    // An SMB share refuses to rename a file another program holds open without sharing its
    // deletion (another copy renaming it, too): in use, left for a later pass.
    if (error == EBUSY && S_ISREG(source.st_mode)) {
      struct stat now;
      return Look(from, now) == ENOENT ? Gone() : RenameOutcome::InUse();
    }
    return AfterFailure(from, to, error, false);
  }

  // A plain rename replaces an empty directory it lands on, so a directory is moved onto an
  // empty one of our own made first: its exclusive creation is the refusal when the name is
  // taken, afterwards the claim is all the rename can replace, and what another program puts
  // into it makes the rename fail rather than be lost. What remains is another program that
  // swaps an empty directory of its own in for the claim between the claim and the rename. A
  // crash there would leave the claim standing, so each claim is in the journal before it is
  // made (see Settle).
  RenameOutcome MoveDirectoryOntoClaim(const char* from, const char* to) {
    if (OntoClaim(from, to)) return RenameOutcome::Renamed();
    // errno is still the failed call's, which the claim's cleanup keeps.
    const int error = errno;
    // The source may have been taken by another program meanwhile: then it is gone, whatever
    // call failed last (the journal's, where it could not be written).
    struct stat status;
    if (Look(from, status) == ENOENT) return Gone();
    if (error == EEXIST) return RenameOutcome::NameTaken();
    return RenameOutcome::Refused(error != 0 ? Reason(error) : "the new name could not be claimed");
  }

  bool OntoClaim(const char* from, const char* to) {
    ClaimRecord record{path_, 0, from, to, OtherLetterCase(to), NewMarker()};
    struct statfs fileSystem;
    if (fstatfs(fd_, &fileSystem) != 0) return false;
    record.fileSystemType = std::int64_t(fileSystem.f_type);
    // Where letter case is ignored, the claim is spelt in the other case: the spelling is its mark
    // from the instant it exists, which no crash can part from it (the marker is set a call later).
    const std::string otherFrom = OtherLetterCase(from);
    struct stat status;
    if (record.claim != record.to && Look(otherFrom.c_str(), status) == 0) {
      if (const std::optional<bool> moved = Journaled(record)) return *moved;
    }
    record.claim = record.to;
    return Journaled(record).value_or(false);
  }

  // Claims and renames with the claim on record meanwhile; no record, no claim, and the rename is
  // refused. Nothing when a claim in the other case did not come to hold the new name: an entry so
  // spelt in a directory that tells case apart fooled the test, and the exact name is to be tried.
  std::optional<bool> Journaled(const ClaimRecord& record) {
    const ClaimJournal::Entry entry = journal_->Begin(record);
    if (!entry) return false;
    return ClaimAndMove(record);
  }

  std::optional<bool> ClaimAndMove(const ClaimRecord& record) {
    const bool otherCase = record.claim != record.to;
    struct stat claim;
    if (!Claim(record.claim.c_str(), record.marker, claim)) {
      return otherCase ? std::nullopt : std::optional(false);
    }
    if (otherCase && !Holds(record.to.c_str(), record.marker)) {
      RemoveClaim(record.claim.c_str(), claim);
      return std::nullopt;
    }
    if (calls_.renameAt(fd_, record.from.c_str(), fd_, record.to.c_str(), 0) == 0) return true;
    RemoveClaim(record.claim.c_str(), claim);
    return false;
  }

  // Makes `name` an empty directory of our own, marked with `marker` as its modification time,
  // and reads its identity into `claim`. False when the name is taken or cannot be marked.
  bool Claim(const char* name, std::int64_t marker, struct stat& claim) {
    claim = {};
    const timespec times[2] = {{marker, 0}, {marker, 0}};
    if (mkdirat(fd_, name, 0700) != 0) return false;
    if (Look(name, claim) == 0 && utimensat(fd_, name, times, AT_SYMLINK_NOFOLLOW) == 0) {
      return true;
    }
    RemoveClaim(name, claim);
    return false;
  }

  // Whether `name` is the marked empty directory just made, under whatever spelling.
  bool Holds(const char* name, std::int64_t marker) {
    struct stat now;
    return Look(name, now) == 0 && now.st_mtim.tv_sec == marker && S_ISDIR(now.st_mode);
  }

  // Removed only while it is the one we made; rmdir leaves it where others filled it. A claim
  // that could not be looked at has an identity no entry has, and stays for Settle.
  void RemoveClaim(const char* name, const struct stat& claim) {
    const int error = errno;  // the reason the claim is removed, for the caller to report
    struct stat now;
    if (Look(name, now) == 0 && SameEntry(now, claim)) {
      IgnoreResult(unlinkat(fd_, name, AT_REMOVEDIR));
    }
    errno = error;
  }

  DIR* dir_;
  int fd_;
  const std::string path_;  // absolute: where the journal's records say the claims are
  const RenameCalls calls_;
  const std::shared_ptr<ClaimJournal> journal_;
  const std::shared_ptr<FutureStamps> futureStamps_;
  std::optional<bool> onFuseShare_;  // asked at the first file that needs the writer check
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

PosixFileSystem::PosixFileSystem(RenameCalls calls, const std::string& claimJournal)
    : calls_(calls),
      journal_(std::make_shared<ClaimJournal>(claimJournal)),
      futureStamps_(std::make_shared<FutureStamps>()) {}

PosixFileSystem::~PosixFileSystem() = default;

std::unique_ptr<Directory> PosixFileSystem::OpenDirectory(const std::string& path) {
  // Before every pass, so also at start: what a crash left of a claim is cleared before the
  // listing could report its names.
  journal_->Settle();
  // An empty text names no directory; it is not taken as the current one.
  if (path.empty()) return nullptr;
  // O_DIRECTORY also keeps a FIFO put in the directory's place from blocking the open.
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) ThrowDirectoryError(errno);
  DIR* const dir = fdopendir(fd.Get());
  if (dir == nullptr) ThrowDirectoryError(errno);
  fd.Release();  // the stream's now
  return std::make_unique<PosixDirectory>(dir, AbsolutePath(path), calls_, journal_, futureStamps_);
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
