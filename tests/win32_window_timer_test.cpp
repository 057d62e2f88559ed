// The Timer contract kept by the Win32 window's timer, on a message-only window's thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "tests/support/timer_contract.h"
#include "win32/wall_seconds.h"
#include "win32/window_timer.h"

namespace swaptide {
namespace {

// WM_TIMER carries this id in wParam, and the window procedure below compares it, so a timer with
// another id on the same window never reaches onTick.
constexpr UINT_PTR kTimerId = 7;

struct Win32TimerRig {
  // The members are initialised before this body runs, so the window exists by now. Until the
  // pointer is stored the window procedure reads null and leaves messages to DefWindowProcW.
  Win32TimerRig() { SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this)); }
  ~Win32TimerRig() { DestroyWindow(window); }

  double Now() const { return WallSeconds() * 1000; }
  // Delivers the thread's messages until `ms` have passed.
  void Run(int ms) {
    const double end = Now() + ms;
    for (double left = ms; left > 0; left = end - Now()) {
      // The cast drops the fraction, so 0.4 ms left waits 1 ms instead of spinning on a zero
      // timeout. A message ends the wait early; the loop then works out the remaining time afresh.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left) + 1, QS_ALLINPUT);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
  }
  void Busy(int ms) { Sleep(DWORD(ms)); }

  static HWND MakeWindow() {
    static const ATOM windowClass = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto* rig = reinterpret_cast<Win32TimerRig*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_TIMER && wParam == kTimerId && rig) {
          rig->onTick();
          return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
      };
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"SwaptideTimerTest";
      return RegisterClassW(&wc);
    }();
    return CreateWindowExW(0, MAKEINTATOM(windowClass), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }

  // Must stay declared before `timer`, whose initialiser takes this handle.
  HWND window = MakeWindow();
  std::function<void()> onTick;
  WindowTimer timer{window, kTimerId};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TimerContract, Win32TimerRig);

}  // namespace
}  // namespace swaptide
