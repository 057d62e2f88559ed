#include "win32/window_timer.h"

namespace swaptide {

WindowTimer::WindowTimer(HWND window, UINT_PTR id) : window_(window), id_(id) {}

WindowTimer::~WindowTimer() { KillTimer(window_, id_); }

void WindowTimer::SetEnabled(bool enabled) {
  // Repeating the present value must not restart a running countdown.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Apply();
}

void WindowTimer::SetInterval(int milliseconds) {
  if (milliseconds == intervalMs_) return;
  intervalMs_ = milliseconds;
  Apply();
}

// SetTimer on a running id restarts its countdown.
void WindowTimer::Apply() {
  // An interval of zero or less stops the ticks but leaves enabled_ set, so a later positive
  // interval starts them again.
  if (enabled_ && intervalMs_ > 0) {
    SetTimer(window_, id_, UINT(intervalMs_), nullptr);
  } else {
    KillTimer(window_, id_);
  }
}

}  // namespace swaptide
