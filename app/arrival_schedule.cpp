#include "arrival_schedule.h"

#include <algorithm>

namespace swaptide {

ArrivalSchedule::ArrivalSchedule(Timer& timer, SteadyClock clock)
    : timer_(timer), clock_(std::move(clock)) {}

void ArrivalSchedule::Arrived() {
  if (passRunning_) {
    due_ = true;
  } else {
    Arm();
  }
}

void ArrivalSchedule::PassStarting() {
  timer_.SetEnabled(false);
  recheck_ = false;
  passRunning_ = true;
  due_ = false;
}

void ArrivalSchedule::PassEnded(bool leftInFlight) {
  passRunning_ = false;
  if (due_) {
    due_ = false;
    Arm();
  } else if (leftInFlight) {
    timer_.SetEnabled(false);
    timer_.SetInterval(int(kInFlightRecheck.count()));
    timer_.SetEnabled(true);
    recheck_ = true;
  }
}

void ArrivalSchedule::Cancel() {
  timer_.SetEnabled(false);
  passRunning_ = false;
  due_ = false;
  recheck_ = false;
}

// The timer runs while a burst waits for its pass, so a stopped one, or one waiting only to look
// again at entries in flight, means a new burst.
void ArrivalSchedule::Arm() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const auto now = clock_();
  if (!timer_.Enabled() || recheck_) burstStart_ = now;
  recheck_ = false;
  const milliseconds left =
      std::min(kQuiet, duration_cast<milliseconds>(burstStart_ + kBurstLimit - now));
  // Off first: an equal interval would not restart the countdown. An interval of 0 never runs.
  timer_.SetEnabled(false);
  timer_.SetInterval(std::max(1, int(left.count())));
  timer_.SetEnabled(true);
}

}  // namespace swaptide
