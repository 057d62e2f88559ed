#include "system/sync_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace swaptide {

bool SyncFolder(const std::string& path) {
  const int fd = open(path.empty() ? "/" : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  const int error = errno;
  close(fd);
  errno = error;
  return synced;
}

}  // namespace swaptide
