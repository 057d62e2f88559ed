/*
 * Thins out Feed() calls so that notices keep a minimum spacing.
 */
#include "station/watchdog_feed.h"

namespace swaptide {

// spacing_ reads period_, so period_ must stay declared before it: a timeout of 80 s gives 20 s
// and 10 s.
WatchdogFeed::WatchdogFeed(ServiceNotices& notices, SteadyClock clock)
    : notices_(notices),
      clock_(std::move(clock)),
      period_(std::chrono::duration_cast<std::chrono::milliseconds>(notices.WatchdogTimeout() / 4)),
      spacing_(period_ / 2) {}

void WatchdogFeed::Feed() {
  if (period_.count() <= 0) return;
  const auto now = clock_();
  if (lastFed_ && now - *lastFed_ < spacing_) return;
  lastFed_ = now;
  notices_.Watchdog();
}

}  // namespace swaptide
