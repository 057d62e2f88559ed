#pragma once
// Seconds on the performance counter: for timing the log pane's slices and the benches' wall times.

#include <windows.h>

namespace swaptide {

inline double WallSeconds() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) / double(frequency.QuadPart);
}

}  // namespace swaptide
