#include "huge_page_heap.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace swaptide {
namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHugePages[] = "glibc.malloc.hugetlb=1";

}  // namespace

void UseHugePageHeap(char** argv) {
  const char* set = std::getenv(kTunables);
  const std::optional<std::string> before = set ? std::optional<std::string>(set) : std::nullopt;
  // Whatever the starter chose for huge pages stands, and so does our own choice after the start.
  if (before && before->find("glibc.malloc.hugetlb") != std::string::npos) return;
  const std::string tunables = before ? *before + ":" + kHugePages : kHugePages;
  // The file itself, not /proc/self/exe, so that the process keeps its name ("exe" otherwise).
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return;
  program[length] = '\0';
  setenv(kTunables, tunables.c_str(), 1);
  execv(program, argv);
  // Not started again: the environment goes back to what it was.
  if (before) {
    setenv(kTunables, before->c_str(), 1);
  } else {
    unsetenv(kTunables);
  }
}

}  // namespace swaptide
