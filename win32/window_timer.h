#pragma once
// A timer on the window's message loop with the rules' semantics: each tick arrives as WM_TIMER
// with the id given here, between other messages.

#include <windows.h>

#include "app/timer.h"

namespace swaptide {

class WindowTimer : public Timer {
 public:
  // Stopped, at the usual default interval of one second.
  WindowTimer(HWND window, UINT_PTR id);
  ~WindowTimer() override;
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return intervalMs_; }
  void SetInterval(int milliseconds) override;

 private:
  void Apply();

  const HWND window_;
  const UINT_PTR id_;
  int intervalMs_ = 1000;
  bool enabled_ = false;
};

}  // namespace swaptide
