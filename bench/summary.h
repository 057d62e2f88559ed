#pragma once
// What the repeated runs of one contender in one scenario come to.

#include <vector>

namespace swaptide::bench {

struct Summary {
  double median;
  double min;
  double max;
};

// `samples` must not be empty.
Summary Summarize(std::vector<double> samples);

}  // namespace swaptide::bench
