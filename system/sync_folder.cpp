/*
 * Opens the folder read-only just to sync it; the descriptor closes on return with errno kept.
 */
#include "system/sync_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include "system/file_descriptor.h"

namespace swaptide {

bool SyncFolder(const std::string& path) {
  const FileDescriptor fd(
      open(path.empty() ? "/" : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd && fsync(fd.Get()) == 0;
}

}  // namespace swaptide
