#include "bench/peak_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace swaptide::bench {
namespace {

// A "kB" field of /proc/self/status, such as VmRSS or VmHWM.
long long StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long long kilobytes = 0;
  while (status >> key) {
    if (key == field + ":" && status >> kilobytes) return kilobytes;
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

// A forked child shares its parent's library and data file pages without mapping them, and would
// count each one it touches as its own: they are mapped in before the baseline is taken.
void MapInFilePages() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, path;
    fields >> range >> permissions >> offset >> device >> inode >> path;
    if (permissions[0] != 'r' || path.empty() || path[0] != '/') continue;
    const std::uintptr_t start = std::stoull(range, nullptr, 16);
    const std::uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
  }
}

// Sets the peak resident size (VmHWM) to the current one.
bool ResetPeak() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  return static_cast<bool>(clearRefs << "5" << std::flush);
}

[[noreturn]] void MeasureInChild(int resultFd, const std::function<void()>& work) {
  malloc_trim(0);
  MapInFilePages();
  long long rise = -1;
  if (ResetPeak()) {
    const long long baseline = StatusKilobytes("VmHWM");
    try {
      work();
      rise = (StatusKilobytes("VmHWM") - baseline) * 1024;
    } catch (...) {
    }
  }
  const bool sent = write(resultFd, &rise, sizeof rise) == sizeof rise;
  _exit(sent && rise >= 0 ? 0 : 1);
}

}  // namespace

long long PeakBytesAboveBaseline(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    close(fds[0]);
    MeasureInChild(fds[1], work);
  }
  close(fds[1]);
  long long rise = -1;
  const bool received = read(fds[0], &rise, sizeof rise) == sizeof rise;
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the memory measurement failed in its child process");
  return rise;
}

}  // namespace swaptide::bench
