#pragma once
// Wall-clock and CPU time of one pass. On a machine shared with others, wall time also holds
// the waits for a free core; CPU time is the pass's own work alone.

#include <chrono>

namespace swaptide::bench {

// CPU seconds, user and system, that this process and the children it waited for have used.
double OwnCpuSeconds();

struct PassTime {
  double wall;  // seconds
  double cpu;   // seconds
};

class Stopwatch {
 public:
  Stopwatch();
  PassTime Elapsed() const;

 private:
  std::chrono::steady_clock::time_point wallStart_;
  double cpuStart_;
};

}  // namespace swaptide::bench
