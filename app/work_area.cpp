#include "app/work_area.h"

#include <algorithm>

namespace swaptide {

namespace {

// Along one direction: `start` and `length` inside `areaStart` .. `areaStart + areaLength`.
void Fit(int& start, int& length, int areaStart, int areaLength) {
  length = std::min(length, areaLength);
  start = std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

WindowRect FittedFrame(const WindowRect& frame, const WindowRect& workArea) {
  WindowRect fitted = frame;
  Fit(fitted.left, fitted.width, workArea.left, workArea.width);
  Fit(fitted.top, fitted.height, workArea.top, workArea.height);
  return fitted;
}

}  // namespace swaptide
