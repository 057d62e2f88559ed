#pragma once
// The file system on Linux: a directory search with readdir and fstatat, and a rename that never
// replaces an existing entry.

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "rename/claim_journal.h"
#include "rename/file_system.h"

namespace swaptide {

// The calls a rename is made of, and the clock its writer check reads: the system's, unless a
// test passes ones that fail as a file system without RENAME_NOREPLACE or without hard links
// does, that number entries as sshfs does, that let another program act between two of them, or
// a clock of its own.
struct RenameCalls {
  int (*renameAt)(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                  unsigned int flags) = ::renameat2;
  int (*linkAt)(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                int flags) = ::linkat;
  int (*unlinkAt)(int dirFd, const char* name, int flags) = ::unlinkat;
  int (*statAt)(int dirFd, const char* name, struct stat* status, int flags) = ::fstatat;
  std::time_t (*clock)(std::time_t* now) = ::time;
  int (*statFs)(int fd, struct statfs* fileSystem) = ::fstatfs;
};

using RenameAtFunction = decltype(RenameCalls::renameAt);
using LinkAtFunction = decltype(RenameCalls::linkAt);
using StatAtFunction = decltype(RenameCalls::statAt);
using StatFsFunction = decltype(RenameCalls::statFs);

// What the writer check remembers between passes of the files stamped in the future.
class FutureStamps;

// A writer that opens a file in the instant the writer check holds its lease makes the kernel
// break the lease with SIGIO, whose default is to end the process: a station must not die of a
// writer, nor of a stray SIGIO before its first check. Ignores it, unless the program has a
// handler of its own; called first thing by every program that renames, and by the check itself.
void IgnoreLeaseBreaks();

class PosixFileSystem : public FileSystem {
 public:
  // `claimJournal` is the file that records the claims in progress where a directory is moved
  // without RENAME_NOREPLACE (an empty path refuses those renames).
  explicit PosixFileSystem(RenameCalls calls = {},
                           const std::string& claimJournal = DefaultClaimJournalPath());
  ~PosixFileSystem() override;

  // Clears, before anything else, what a crash left of an earlier claim (ClaimJournal::Settle).
  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  std::string WriterCheck(const std::string& path) override;

 private:
  const RenameCalls calls_;
  const std::shared_ptr<ClaimJournal> journal_;  // shared with the directories it opens
  const std::shared_ptr<FutureStamps> futureStamps_;  // shared with the directories it opens
};

}  // namespace swaptide
