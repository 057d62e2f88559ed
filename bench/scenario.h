#pragma once
// One scenario of the bench: a directory filled once, every contender timed on it in turn.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/swing_directory.h"

namespace swaptide::bench {

struct Scenario {
  std::string name;
  int matching;     // entries a pass renames
  int others;       // entries a pass reads past
  int repetitions;  // timed runs of each contender
  bool isBacklog;   // a point of the growth series
  // The matching entries last written a minute ago, as files still arriving are, instead of
  // long before: a pass asks of each whether a writer still holds it.
  bool justWritten = false;
};

struct Contender {
  std::string name;
  TimedPass pass;
};

// How far a contender's peak memory rises in one pass over `dir`, in bytes.
struct PeakMeasure {
  std::string name;
  std::function<long long(const std::string& dir, std::string_view from, std::string_view to)>
      peakRise;
};

struct ScenarioResult {
  Scenario scenario;
  std::vector<std::string> contenders;
  // The time of every round, per contender in the contenders' order.
  std::vector<std::vector<PassTime>> times;
  // The largest rise of each measure, in the measures' order.
  std::vector<std::pair<std::string, long long>> peakBytes;
};

// Fills a directory under `parent`, makes one untimed round of all contenders, then
// `repetitions` rounds, each in an order rotated by one so that no contender always follows
// the same one. Each of `memory` is then measured a few times.
ScenarioResult RunScenario(const std::string& parent, const Scenario& scenario,
                           const std::vector<Contender>& contenders,
                           const std::vector<PeakMeasure>& memory);

}  // namespace swaptide::bench
