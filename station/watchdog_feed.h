#pragma once
// Keeps a supervisor's watchdog fed from wherever the program is known to be at work (the event
// loop, each entry of a pass) without a notice every time: one per eighth of its timeout at most.
// The event loop's feed comes every quarter, twice that spacing, so a timer's jitter never makes
// it skip one, and a gap never comes near half the timeout.

#include <chrono>
#include <optional>

#include "station/service_notices.h"
#include "system/steady_clock.h"

namespace swaptide {

class WatchdogFeed {
 public:
  WatchdogFeed(ServiceNotices& notices, SteadyClock clock);

  // Tells the supervisor the program is at work, unless it was told less than half a Period()
  // ago or it does not watch.
  void Feed();

  // How often the event loop should call Feed(); zero when the supervisor does not watch.
  std::chrono::milliseconds Period() const { return period_; }

 private:
  ServiceNotices& notices_;
  const SteadyClock clock_;
  const std::chrono::milliseconds period_;
  const std::chrono::milliseconds spacing_;
  std::optional<std::chrono::steady_clock::time_point> lastFed_;
};

}  // namespace swaptide
