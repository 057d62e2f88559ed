#pragma once
// Stand-ins for renameat2 and linkat that fail as a file system without RENAME_NOREPLACE or
// without hard links does. Such a file system still does a plain rename.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace swaptide {

// The kernel itself answers EEXIST for a taken name before it asks the file system.
template <int error>
int RefuseFlag(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
               unsigned int flags) {
  if (flags & RENAME_NOREPLACE) {
    struct stat taken;
    errno = fstatat(newDirFd, newName, &taken, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST : error;
    return -1;
  }
  return ::renameat2(oldDirFd, oldName, newDirFd, newName, flags);
}

template <int error>
int RefuseLinks(int, const char*, int, const char*, int) {
  errno = error;
  return -1;
}

}  // namespace swaptide
