/*
 * Runs the rename pass on a file system object made for that one call, directly or in a forked
 * child that reports the memory rise.
 */
#include "bench/engine_pass.h"

#include "bench/peak_memory.h"
#include "rename/file_system.h"
#include "rename/rename_pass.h"

namespace swaptide::bench {

void EnginePass(const std::string& dir, std::string_view from, std::string_view to) {
  RunRenamePass(*CreateSystemFileSystem(), dir, from, to);
}

long long EnginePeakRise(const std::string& dir, std::string_view from, std::string_view to) {
  return PeakBytesAboveBaseline([&] { EnginePass(dir, from, to); });
}

}  // namespace swaptide::bench
