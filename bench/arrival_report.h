#pragma once
// The arrival scenario's figures as Markdown, for the Arrivals section of docs/performance.md.

#include <ostream>
#include <string>
#include <vector>

#include "arrival_scenario.h"
#include "machine.h"

namespace swaptide::bench {

struct ArrivalFacts {
  Machine machine;
  std::string directory;  // the scenario's directory
  double otherBusyCores;  // how busy the rest of the machine was during the run
  double wallSeconds;
};

// `runs` with and without the watch; `idle` each idle minute with the watch (first) and without.
void PrintArrivalReport(std::ostream& out, const ArrivalFacts& facts,
                        const std::vector<ArrivalRun>& runs,
                        const std::vector<IdleMinute> (&idle)[2]);

}  // namespace swaptide::bench
