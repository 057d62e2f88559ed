/*
 * Takes one scenario from filling its directory to its finished figures. Timing and memory
 * measurement share that directory, and each pass leaves it ready for the next in the opposite
 * direction.
 */
#include "bench/scenario.h"

#include <algorithm>
#include <iostream>

namespace swaptide::bench {
namespace {

// The largest of a few measurements, so that a lucky one does not flatter the figure.
constexpr int kMemoryMeasurements = 3;

}  // namespace

ScenarioResult RunScenario(const std::string& parent, const Scenario& scenario,
                           const std::vector<Contender>& contenders,
                           const std::vector<PeakMeasure>& memory) {
  std::cerr << scenario.name << ": filling " << scenario.matching << " + " << scenario.others
            << " entries" << std::endl;
  SwingDirectory dir(parent, scenario.matching, scenario.others, scenario.justWritten);
  // The times are dropped, but RunPass still throws here if a contender fails to rename
  // everything, before any round is timed.
  for (const Contender& contender : contenders) dir.RunPass(contender.pass);

  const std::size_t count = contenders.size();
  std::vector<std::vector<PassTime>> samples(count);
  for (int round = 0; round < scenario.repetitions; ++round) {
    std::cerr << scenario.name << ": round " << round + 1 << "/" << scenario.repetitions
              << std::endl;
    for (std::size_t i = 0; i < count; ++i) {
      // Three contenders run as 0 1 2, then 1 2 0, then 2 0 1. Samples are filed by contender, not
      // by position, which keeps rounds comparable.
      const std::size_t which = (i + round) % count;
      samples[which].push_back(dir.RunPass(contenders[which].pass));
    }
  }

  ScenarioResult result{scenario, {}, std::move(samples), {}};
  for (const Contender& contender : contenders) result.contenders.push_back(contender.name);
  for (const PeakMeasure& measure : memory) {
    std::cerr << scenario.name << ": peak memory of " << measure.name << std::endl;
    long long peak = 0;
    for (int i = 0; i < kMemoryMeasurements; ++i) {
      // Wrapped as a pass so that RunPass supplies the direction and checks the renames; the time
      // is ignored.
      dir.RunPass(Timed([&](const std::string& path, std::string_view from, std::string_view to) {
        peak = std::max(peak, measure.peakRise(path, from, to));
      }));
    }
    result.peakBytes.emplace_back(measure.name, peak);
  }
  return result;
}

}  // namespace swaptide::bench
