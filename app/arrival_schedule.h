#pragma once
// When arrivals in the directory bring the next pass: a burst of them becomes one pass, started
// once none has come for a quarter of a second, and at the latest a second after the burst's
// first, so that a steady stream cannot put it off. An arrival while a pass runs only makes
// another pass due after it. A pass that left entries still being written brings another two
// seconds later: a writer's close is not always seen (no event for it under Wine, or a file
// system whose writers only the file's times tell of).

#include <chrono>
#include <functional>

#include "timer.h"

namespace swaptide {

// Monotonic time, as std::chrono::steady_clock::now gives it; tests replace it.
using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

class ArrivalSchedule {
 public:
  static constexpr std::chrono::milliseconds kQuiet{250};
  static constexpr std::chrono::milliseconds kBurstLimit{1000};
  static constexpr std::chrono::milliseconds kInFlightRecheck{2000};

  // `timer` ticks when the pass is due; it is the schedule's alone.
  ArrivalSchedule(Timer& timer, SteadyClock clock);

  void Arrived();
  // A pass starts, whoever started it: it takes in what has arrived so far.
  void PassStarting();
  // The pass has ended; what arrived meanwhile starts a burst now. `leftInFlight`: it left
  // entries that writers still hold.
  void PassEnded(bool leftInFlight);
  // Nothing is due any more.
  void Cancel();

 private:
  void Arm();

  Timer& timer_;
  const SteadyClock clock_;
  std::chrono::steady_clock::time_point burstStart_;
  bool passRunning_ = false;
  bool due_ = false;
  bool recheck_ = false;  // the timer waits to look again at entries in flight, for no burst
};

}  // namespace swaptide
