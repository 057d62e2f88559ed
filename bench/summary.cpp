/*
 * Sorts its own copy of the samples and reads the figures by position.
 */
#include "bench/summary.h"

#include <algorithm>

namespace swaptide::bench {

Summary Summarize(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  // 1, 2, 4, 9 gives 3.
  const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  return {median, samples.front(), samples.back()};
}

}  // namespace swaptide::bench
