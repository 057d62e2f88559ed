#pragma once
// Stand-ins for renameat2 and linkat that fail as a file system without RENAME_NOREPLACE or
// without hard links does. Such a file system still does a plain rename.

#include <cerrno>
#include <cstdio>

namespace swaptide {

template <int error>
int RefuseFlag(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
               unsigned int flags) {
  if (flags & RENAME_NOREPLACE) {
    errno = error;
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
