#pragma once
// When arrivals in the directory are looked at. An entry the watch names is looked at by name as
// soon as no pass runs: the names that came together, or while a pass ran, in one look. Arrivals
// the watch could not name (its system dropped them) bring a pass over the whole directory: a
// burst of them becomes one, once none has come for a quarter of a second, and at the latest a
// second after the burst's first, so that a steady stream cannot put it off. An entry a pass left
// still being written is looked at again, by name, two seconds later: a writer's close is not
// always seen (no event for it under Wine, or a file system whose writers only the file's times
// tell of).

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/timer.h"
#include "system/steady_clock.h"

namespace swaptide {

class ArrivalSchedule {
 public:
  static constexpr std::chrono::milliseconds kQuiet{250};
  static constexpr std::chrono::milliseconds kBurstLimit{1000};
  static constexpr std::chrono::milliseconds kInFlightRecheck{2000};

  // `timer` ticks when a whole pass or a second look is due; it is the schedule's alone.
  ArrivalSchedule(Timer& timer, SteadyClock clock);

  // Entries arrived under these names.
  void NamesArrived(const std::vector<std::string>& names);
  // Arrivals the watch could not name.
  void Arrived();
  // The timer has ticked: whether a whole pass is due; otherwise the entries in flight are due
  // for their second look.
  bool Ticked();
  // The names due for a look, once each, in the order they came; none while a pass runs.
  std::vector<std::string> TakeNames();
  // A pass starts, whoever started it. A whole one takes in everything that has arrived so far;
  // a look by name, the names it was given.
  void PassStarting(bool whole);
  // The pass has ended; what arrived unnamed meanwhile starts a burst now. `leftInFlight`: the
  // entries it left that writers still hold.
  void PassEnded(const std::vector<std::string>& leftInFlight);
  // Nothing is due any more.
  void Cancel();

 private:
  void Arm();

  Timer& timer_;
  const SteadyClock clock_;
  std::chrono::steady_clock::time_point burstStart_;
  bool passRunning_ = false;
  bool wholeDue_ = false;  // unnamed arrivals came while a pass ran
  bool burst_ = false;     // the timer counts down to a whole pass
  std::vector<std::string> names_;
  std::unordered_set<std::string> namesDue_;  // names_ as a set
  std::vector<std::string> inFlight_;  // looked at again when the timer ticks for no burst
};

}  // namespace swaptide
