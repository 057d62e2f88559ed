#pragma once
// One scenario of the bench: a directory filled once, every contender timed on it in turn.

#include <optional>
#include <string>
#include <vector>

#include "swing_directory.h"

namespace swaptide::bench {

struct Scenario {
  std::string name;
  int matching;     // entries a pass renames
  int others;       // entries a pass reads past
  int repetitions;  // timed runs of each contender
  bool isBacklog;   // a point of the growth series, whose memory is measured as well
};

struct Contender {
  std::string name;
  Pass pass;
};

struct ScenarioResult {
  Scenario scenario;
  // The time of every round, per contender in the contenders' order.
  std::vector<std::vector<PassTime>> times;
  std::optional<long long> peakBytes;  // of the memory-measured pass, on a backlog
};

// Fills a directory under `parent`, makes one untimed round of all contenders, then
// `repetitions` rounds, each in an order rotated by one so that no contender always follows
// the same one. On a backlog, `memoryPass` is then measured for peak memory.
ScenarioResult RunScenario(const std::string& parent, const Scenario& scenario,
                           const std::vector<Contender>& contenders, const Pass& memoryPass);

}  // namespace swaptide::bench
