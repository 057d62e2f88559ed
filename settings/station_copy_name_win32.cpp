/*
 * Matches one exact spelling: "fellgate.exe" or a name without the extension gives false.
 */
#include "settings/station_copy_name.h"

namespace swaptide {

bool IsStationCopyName(const std::string& upperFileName) { return upperFileName == "FELLGATE.EXE"; }

}  // namespace swaptide
