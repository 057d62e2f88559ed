#include "qt/window_timer.h"

namespace swaptide {

void WindowTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Apply();
}

void WindowTimer::SetInterval(int milliseconds) {
  if (milliseconds == timer_.interval()) return;
  timer_.setInterval(milliseconds);
  Apply();
}

// A timer with no interval does not run.
void WindowTimer::Apply() {
  if (enabled_ && timer_.interval() > 0) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

}  // namespace swaptide
