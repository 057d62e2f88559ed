#pragma once
// The program's rename pass with no window, on the platform's file system.

#include <string>
#include <string_view>

namespace swaptide::bench {

// RunRenamePass over `dir`, as the window would call it with these satellites selected.
void EnginePass(const std::string& dir, std::string_view from, std::string_view to);

// How far EnginePass over `dir` raises peak memory, measured in a child process.
long long EnginePeakRise(const std::string& dir, std::string_view from, std::string_view to);

}  // namespace swaptide::bench
