#pragma once
// A timer on the window's message loop with an enabled flag and an interval: enabling starts a
// fresh countdown, a new interval restarts a running one, and each tick arrives as WM_TIMER with
// the timer's id between other messages.

#include <windows.h>

namespace swaptide {

class WindowTimer {
 public:
  WindowTimer(HWND window, UINT_PTR id, UINT intervalMs, bool enabled);
  ~WindowTimer();
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  UINT_PTR Id() const { return id_; }
  bool Enabled() const { return enabled_; }
  UINT Interval() const { return intervalMs_; }

  void SetEnabled(bool enabled);
  void SetInterval(UINT intervalMs);

 private:
  void Apply();

  const HWND window_;
  const UINT_PTR id_;
  UINT intervalMs_;
  bool enabled_;
};

}  // namespace swaptide
