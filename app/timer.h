#pragma once
// A timer on the user-interface thread, as the window's rules need one: enabling starts a fresh
// countdown of the interval, a new interval restarts a running countdown, an equal one changes
// nothing, and an interval of 0 never runs. Ticks arrive between other events, never during a
// handler. Each front-end has one (qt/window_timer, win32/window_timer).

namespace swaptide {

class Timer {
 public:
  virtual ~Timer() = default;

  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual int Interval() const = 0;  // milliseconds
  virtual void SetInterval(int milliseconds) = 0;
};

}  // namespace swaptide
