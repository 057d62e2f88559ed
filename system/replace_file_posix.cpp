#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system/file_descriptor.h"
#include "system/ignore_result.h"
#include "system/replace_file.h"
#include "system/sync_folder.h"

namespace swaptide {
namespace {

[[noreturn]] void Fail() { throw ReplaceFileError(std::strerror(errno)); }

// False, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(std::size_t(written));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void ReplaceFileContent(const std::string& path, std::string_view content) {
  // Random, and not ending in .prom, so that neither a second copy nor a collector takes it.
  std::string temporary = path + ".XXXXXX";
  FileDescriptor fd(::mkstemp(temporary.data()));
  if (!fd) Fail();
  // Leaves nothing behind and says why, with the reason the failing call gave.
  const auto abandon = [&] {
    const int error = errno;
    fd.Reset();
    // Its name is one nothing else takes; what is said is why the replacement failed.
    IgnoreResult(::unlink(temporary.c_str()));
    errno = error;
    Fail();
  };
  // mkstemp makes it 0600; a monitor often runs as another user.
  if (::fchmod(fd.Get(), 0644) != 0) abandon();
  if (!WriteAll(fd.Get(), content)) abandon();
  if (::fsync(fd.Get()) != 0) abandon();
  if (!fd.Close()) abandon();
  if (::rename(temporary.c_str(), path.c_str()) != 0) abandon();
  // The rename lasts through a power cut only once the folder holding it is synced. Where that
  // cannot be done (a folder this account may write in but not open) the file has been
  // replaced all the same: a failure said now would be false, and the next write syncs again.
  IgnoreResult(SyncFolder(FolderOf(path)));
}

}  // namespace swaptide
