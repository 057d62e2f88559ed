#pragma once
// What the self-keeping controls learn from a system control beyond its notifications to the
// parent: the mouse pointer leaving it, and the focus leaving it.

#include <windows.h>

namespace swaptide {

class ControlHooks {
 public:
  virtual ~ControlHooks() = default;

  virtual void MouseLeft() {}
  // The focus has gone to `to` (nullptr or a window of another program when switching away).
  virtual void FocusLost(HWND to) { (void)to; }
};

// Routes `control`'s messages past `hooks` before its class handles them; `hooks` must outlive
// the control's window.
void HookControl(HWND control, ControlHooks& hooks);

// Whether `to` is another control in the same top-level window as `from`.
bool IsFocusMoveWithinWindow(HWND from, HWND to);

}  // namespace swaptide
