#pragma once
// The bench's output: Markdown that docs/performance.md takes in whole and that the growth plot
// reads its figures from.

#include <ostream>
#include <string>
#include <vector>

#include "bench/machine.h"
#include "bench/scenario.h"

namespace swaptide::bench {

struct RunFacts {
  Machine machine;
  std::string benchParent;  // where the scenario directories were made
  std::string locale;       // LC_ALL: the locale the program's passes sorted names in
  double otherBusyCores;    // how busy the rest of the machine was during the run
  double wallSeconds;
};

// Prints the machine, the times of every contender in every scenario with their ratios to the
// first contender (the floor), the growth series, the peak memory and the targets.
void PrintReport(std::ostream& out, const RunFacts& facts,
                 const std::vector<ScenarioResult>& results);

}  // namespace swaptide::bench
