#pragma once
// What the pass tests give a pass: received files' names and the clock its titles are read from.

#include <chrono>
#include <string>

#include "utc_clock.h"

namespace swaptide {

// A received file's name for `satellite` ("MSG2"), ending in `rest`.
inline std::string Received(const std::string& satellite, const std::string& rest) {
  return "H-000-" + satellite + "__-" + satellite + "_RSS_" + rest;
}

// 2024-03-05 08:15:07.999 UTC: "Mar-05 08:15:07" in a title in the C locale.
inline UtcTime FixedTime() {
  using namespace std::chrono;
  return sys_days(2024y / 3 / 5) + 8h + 15min + 7s + 999ms;
}

}  // namespace swaptide
