#include "system/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

#include "system/ignore_result.h"

namespace swaptide {

void FileDescriptor::Reset(int fd) noexcept {
  const int error = errno;
  // Linux frees the number even when close() fails (EINTR included): trying again could close
  // a descriptor another thread has been given since.
  if (fd_ >= 0) IgnoreResult(::close(fd_));
  fd_ = fd < 0 ? -1 : fd;
  errno = error;
}

bool FileDescriptor::Close() noexcept { return ::close(Release()) == 0; }

}  // namespace swaptide
