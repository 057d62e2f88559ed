#pragma once
// The path the program was started from, as Windows reports it.

#include <string>

namespace swaptide {

// GetModuleFileNameW of the running .exe, in WTF-8: it picks the settings key (a copy renamed
// FELLGATE.EXE finds its own) and titles message boxes. Windows has no symlinked start to tell
// apart, so the whole path serves where Qt's side keeps only argv[0]'s name.
std::string StartedAsPath();

}  // namespace swaptide
