#pragma once
// The file system on Linux: a directory search with readdir and fstatat, and a rename that never
// replaces an existing entry.

#include <cstdio>

#include "file_system.h"

namespace swaptide {

// renameat2's signature; the pass only ever passes RENAME_NOREPLACE.
using RenameAtFunction = int (*)(int oldDirFd, const char* oldName, int newDirFd,
                                 const char* newName, unsigned int flags);

class PosixFileSystem : public FileSystem {
 public:
  // `renameNoReplace` is the system's renameat2; a test passes one that fails as a file system
  // without RENAME_NOREPLACE does.
  explicit PosixFileSystem(RenameAtFunction renameNoReplace = ::renameat2);

  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override;

 private:
  RenameAtFunction renameNoReplace_;
};

}  // namespace swaptide
