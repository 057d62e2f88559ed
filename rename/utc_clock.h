#pragma once
// The UTC clock the title stamps are read from; tests replace it.

#include <chrono>
#include <functional>

namespace swaptide {

using UtcTime = std::chrono::system_clock::time_point;
using UtcClock = std::function<UtcTime()>;

// The current UTC date and time from the system clock.
UtcTime NowUTC();

}  // namespace swaptide
