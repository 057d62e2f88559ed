#pragma once
// The running program's own file, as Windows reports it.

#include <string>

namespace swaptide {

// GetModuleFileNameW of the running .exe, in WTF-8: what InitRegistryVariables takes on Windows,
// so that a copy renamed FELLGATE.EXE finds its own key.
std::string ModuleFilePath();

}  // namespace swaptide
