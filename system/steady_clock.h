#pragma once
// Monotonic time, as std::chrono::steady_clock::now gives it; tests replace it.

#include <chrono>
#include <functional>

namespace swaptide {

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace swaptide
