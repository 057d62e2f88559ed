#pragma once
// The file name that makes the program a station's copy, keeping its values under
// HKEY_LOCAL_MACHINE\Software\Tarnfield Works.

#include <string>

namespace swaptide {

// Whether the program's file name, a to z upper-cased, is the station copy's: FELLGATE.EXE on
// Windows; on Linux, where programs have no extension, also FELLGATE.
bool IsStationCopyName(const std::string& upperFileName);

}  // namespace swaptide
