#pragma once
// What the pass tests give a pass: received files' names, and the clock reading of fixed_time.h.

#include <string>

#include "tests/support/fixed_time.h"

namespace swaptide {

// A received file's name for `satellite` ("MSG2"), ending in `rest`.
inline std::string Received(const std::string& satellite, const std::string& rest) {
  return "H-000-" + satellite + "__-" + satellite + "_RSS_" + rest;
}

}  // namespace swaptide
