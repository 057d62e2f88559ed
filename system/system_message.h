#pragma once
// Windows error codes in the system's own words, for the texts people read.

#include <string>

namespace swaptide {

// The system's wording of `error` (a GetLastError code), in UTF-8, without the full stop and
// the line break it ends with; "error N" where the system has none.
std::string SystemMessage(unsigned long error);

}  // namespace swaptide
