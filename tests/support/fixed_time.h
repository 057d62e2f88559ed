#pragma once
// The one clock reading the pass tests stamp their titles with.

#include <chrono>

#include "rename/utc_clock.h"

namespace swaptide {

// 2024-03-05 08:15:07 UTC: titles read "Swaptide  Mar-05 08:15:07 UTC - ...".
inline UtcTime FixedTime() {
  using namespace std::chrono;
  return sys_days(2024y / 3 / 5) + 8h + 15min + 7s;
}

}  // namespace swaptide
