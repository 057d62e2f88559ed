#pragma once
// When arrivals in the directory bring the next pass: a burst of them becomes one pass, started
// once none has come for a quarter of a second, and at the latest a second after the burst's
// first, so that a steady stream cannot put it off. An arrival while a pass runs only makes
// another pass due after it.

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

  // `timer` ticks when the pass is due; it is the schedule's alone.
  ArrivalSchedule(Timer& timer, SteadyClock clock);

  void Arrived();
  // A pass starts, whoever started it: it takes in what has arrived so far.
  void PassStarting();
  // The pass has ended; what arrived meanwhile starts a burst now.
  void PassEnded();
  // Nothing is due any more.
  void Cancel();

 private:
  void Arm();

  Timer& timer_;
  const SteadyClock clock_;
  std::chrono::steady_clock::time_point burstStart_;
  bool passRunning_ = false;
  bool due_ = false;
};

}  // namespace swaptide
