#include "app/arrival_schedule.h"

#include <algorithm>
#include <utility>

namespace swaptide {

ArrivalSchedule::ArrivalSchedule(Timer& timer, SteadyClock clock)
    : timer_(timer), clock_(std::move(clock)) {}

void ArrivalSchedule::NamesArrived(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (namesDue_.insert(name).second) names_.push_back(name);
  }
}

void ArrivalSchedule::Arrived() {
  if (passRunning_) {
    wholeDue_ = true;
  } else {
    Arm();
  }
}

bool ArrivalSchedule::Ticked() {
  timer_.SetEnabled(false);
  if (std::exchange(burst_, false)) return true;
  NamesArrived(inFlight_);
  inFlight_.clear();
  return false;
}

std::vector<std::string> ArrivalSchedule::TakeNames() {
  if (passRunning_) return {};
  namesDue_.clear();
  return std::exchange(names_, {});
}

void ArrivalSchedule::PassStarting(bool whole) {
  passRunning_ = true;
  if (!whole) return;
  timer_.SetEnabled(false);
  burst_ = false;
  wholeDue_ = false;
  names_.clear();
  namesDue_.clear();
  inFlight_.clear();
}

void ArrivalSchedule::PassEnded(const std::vector<std::string>& leftInFlight) {
  passRunning_ = false;
  if (std::exchange(wholeDue_, false)) Arm();
  inFlight_.insert(inFlight_.end(), leftInFlight.begin(), leftInFlight.end());
  // A countdown under way already brings these too.
  if (!inFlight_.empty() && !timer_.Enabled()) {
    timer_.SetInterval(int(kInFlightRecheck.count()));
    timer_.SetEnabled(true);
  }
}

void ArrivalSchedule::Cancel() {
  timer_.SetEnabled(false);
  passRunning_ = false;
  wholeDue_ = false;
  burst_ = false;
  names_.clear();
  namesDue_.clear();
  inFlight_.clear();
}

// The timer runs while a burst waits for its pass, so a stopped one, or one waiting only to look
// again at entries in flight, means a new burst.
void ArrivalSchedule::Arm() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const auto now = clock_();
  if (!burst_) burstStart_ = now;
  burst_ = true;
  const milliseconds left =
      std::min(kQuiet, duration_cast<milliseconds>(burstStart_ + kBurstLimit - now));
  // Off first: an equal interval would not restart the countdown. An interval of 0 never runs.
  timer_.SetEnabled(false);
  timer_.SetInterval(std::max(1, int(left.count())));
  timer_.SetEnabled(true);
}

}  // namespace swaptide
