/*
 * Takes wall time from the steady clock and CPU time from getrusage, both as differences from the
 * moment of construction.
 */
#include "bench/stopwatch.h"

#include <sys/resource.h>

namespace swaptide::bench {
namespace {

double Seconds(const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; }

}  // namespace

double OwnCpuSeconds() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  // A child counts only once it has been waited for, so a pass must reap its processes before it
  // returns.
  getrusage(RUSAGE_CHILDREN, &children);
  return Seconds(self.ru_utime) + Seconds(self.ru_stime) + Seconds(children.ru_utime) +
         Seconds(children.ru_stime);
}

Stopwatch::Stopwatch() : wallStart_(std::chrono::steady_clock::now()), cpuStart_(OwnCpuSeconds()) {}

PassTime Stopwatch::Elapsed() const {
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart_;
  return {wall.count(), OwnCpuSeconds() - cpuStart_};
}

}  // namespace swaptide::bench
