#include "window_timer.h"

namespace swaptide {

WindowTimer::WindowTimer(HWND window, UINT_PTR id, UINT intervalMs, bool enabled)
    : window_(window), id_(id), intervalMs_(intervalMs), enabled_(enabled) {
  Apply();
}

WindowTimer::~WindowTimer() { KillTimer(window_, id_); }

void WindowTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Apply();
}

void WindowTimer::SetInterval(UINT intervalMs) {
  if (intervalMs == intervalMs_) return;
  intervalMs_ = intervalMs;
  Apply();
}

// SetTimer on a running id restarts its countdown.
void WindowTimer::Apply() {
  if (enabled_ && intervalMs_ > 0) {
    SetTimer(window_, id_, intervalMs_, nullptr);
  } else {
    KillTimer(window_, id_);
  }
}

}  // namespace swaptide
