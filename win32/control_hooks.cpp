/*
 * Subclasses a control: HookControl stores a heap-allocated Hooked in the window's user data and
 * replaces its procedure. HookedProcedure then reports the pointer or focus leaving to the hooks
 * and passes messages on to the earlier procedure. The record lives until WM_NCDESTROY, so nothing
 * else may use the control's GWLP_USERDATA.
 */
#include "win32/control_hooks.h"

namespace swaptide {

namespace {

struct Hooked {
  WNDPROC classProcedure;
  ControlHooks& hooks;
  bool trackingMouse = false;
};

LRESULT CALLBACK HookedProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* hooked = reinterpret_cast<Hooked*>(GetWindowLongPtrW(control, GWLP_USERDATA));
  // Copied out because WM_NCDESTROY deletes hooked before the final call.
  const WNDPROC classProcedure = hooked->classProcedure;
  switch (message) {
    case WM_MOUSEMOVE:
      // The system reports the pointer leaving only to a window that asked since it entered.
      if (!hooked->trackingMouse) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, control, HOVER_DEFAULT};
        hooked->trackingMouse = TrackMouseEvent(&track);
      }
      break;
    case WM_MOUSELEAVE:
      // Tracking ends with this message, so the next move must ask again.
      hooked->trackingMouse = false;
      hooked->hooks.MouseLeft();
      break;
    case WM_KILLFOCUS: {
      // The control finishes its own handling before the hook runs.
      const LRESULT result = CallWindowProcW(classProcedure, control, message, wParam, lParam);
      hooked->hooks.FocusLost(reinterpret_cast<HWND>(wParam));
      return result;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProcedure));
      SetWindowLongPtrW(control, GWLP_USERDATA, 0);
      delete hooked;
      break;
  }
  return CallWindowProcW(classProcedure, control, message, wParam, lParam);
}

}  // namespace

void HookControl(HWND control, ControlHooks& hooks) {
  auto* hooked =
      new Hooked{reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)), hooks};
  // Stored before the procedure is swapped, since HookedProcedure dereferences it on any message.
  SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hooked));
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookedProcedure));
}

bool IsFocusMoveWithinWindow(HWND from, HWND to) {
  return to != nullptr && GetAncestor(to, GA_ROOT) == GetAncestor(from, GA_ROOT);
}

}  // namespace swaptide
