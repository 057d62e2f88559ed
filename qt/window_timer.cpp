#include "window_timer.h"

namespace swaptide {

void WindowTimer::SetEnabled(bool enabled) {
  if (enabled == timer_.isActive()) return;
  // A timer with no interval does not run.
  if (enabled && timer_.interval() > 0) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void WindowTimer::SetInterval(int milliseconds) {
  if (milliseconds == timer_.interval()) return;
  // setInterval restarts an active timer's countdown, as a new interval should.
  timer_.setInterval(milliseconds);
}

}  // namespace swaptide
