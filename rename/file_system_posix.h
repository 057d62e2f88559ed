#pragma once
// The file system on Linux: a directory search with readdir and fstatat, and a rename that never
// replaces an existing entry.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "claim_journal.h"
#include "file_system.h"

namespace swaptide {

// The signatures of renameat2 and linkat, the two calls a rename may be made of.
using RenameAtFunction = int (*)(int oldDirFd, const char* oldName, int newDirFd,
                                 const char* newName, unsigned int flags);
using LinkAtFunction = int (*)(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                               int flags);

// A writer that opens a file in the instant the writer check holds its lease makes the kernel
// break the lease with SIGIO, whose default is to end the process: a station must not die of a
// writer, nor of a stray SIGIO before its first check. Ignores it, unless the program has a
// handler of its own; called first thing by every program that renames, and by the check itself.
void IgnoreLeaseBreaks();

class PosixFileSystem : public FileSystem {
 public:
  // The system's renameat2 and linkat; a test passes ones that fail as a file system without
  // RENAME_NOREPLACE or without hard links does. `claimJournal` is the file that records the
  // claims in progress where a file system has neither (an empty path refuses those renames).
  explicit PosixFileSystem(RenameAtFunction renameAt = ::renameat2,
                           LinkAtFunction linkAt = ::linkat,
                           const std::string& claimJournal = DefaultClaimJournalPath());

  // Clears, before anything else, what a crash left of an earlier claim (ClaimJournal::Settle).
  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  std::string WriterCheck(const std::string& path) override;

 private:
  RenameAtFunction renameAt_;
  LinkAtFunction linkAt_;
  std::shared_ptr<ClaimJournal> journal_;  // shared with the directories it opens
};

}  // namespace swaptide
