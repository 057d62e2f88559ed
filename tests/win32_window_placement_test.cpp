// The main window's stored placement on real displays under Wine: in pixels at 96 per inch
// whatever the screen's scale (the test carries the program's manifest, so it is as aware of the
// scale as the program), a maximised window back on the monitor it was left on, and positions
// whose caption bar no monitor shows. Run at 96 and at 144 pixels per inch, and on two monitors.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "registry_variables.h"
#include "support/win32_form_driver.h"
#include "system_dpi.h"

namespace swaptide {
namespace {

int Scaled(int stored) { return MulDiv(stored, SystemDpi(), 96); }

std::vector<MONITORINFO> Monitors() {
  std::vector<MONITORINFO> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(monitor, &info);
        reinterpret_cast<std::vector<MONITORINFO>*>(list)->push_back(info);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

class Win32WindowPlacementTest : public WindowTest {
 protected:
  void Store(int left, int top, int clientWidth, int clientHeight) {
    key_.SetDword(L"FormLeft", DWORD(left));
    key_.SetDword(L"FormTop", DWORD(top));
    key_.SetDword(L"FormClientWidth", DWORD(clientWidth));
    key_.SetDword(L"FormClientHeight", DWORD(clientHeight));
  }
};

// Values a program unaware of the screen's scale stored bring the window back as large on a
// scaled screen, and closing it stores them unchanged.
TEST_F(Win32WindowPlacementTest, StoredPlacementIsInPixelsAt96PerInch) {
  Store(100, 80, 700, 400);
  MainWindow& form = Open();
  RECT frame;
  GetWindowRect(form.Handle(), &frame);
  RECT client;
  GetClientRect(form.Handle(), &client);
  std::printf(
      "At %d DPI the stored 100, 80 and client 700 by 400 show at %ld, %ld, client %ld "
      "by %ld, frame %ld by %ld\n",
      SystemDpi(), frame.left, frame.top, client.right, client.bottom, frame.right - frame.left,
      frame.bottom - frame.top);
  EXPECT_EQ(frame.left, Scaled(100));
  EXPECT_EQ(frame.top, Scaled(80));
  EXPECT_EQ(client.right, Scaled(700));
  EXPECT_EQ(client.bottom, Scaled(400));

  form_.reset();
  EXPECT_EQ(key_.Dword(L"FormLeft"), 100u);
  EXPECT_EQ(key_.Dword(L"FormTop"), 80u);
  EXPECT_EQ(key_.Dword(L"FormClientWidth"), 700u);
  EXPECT_EQ(key_.Dword(L"FormClientHeight"), 400u);
}

// The window comes back maximised on the monitor it was left on; restored, it returns to where a
// new window opens, with the designed size (on another monitor, at the same place on that one),
// not to the maximised rectangle. SWAPTIDE_TEST_MONITORS says how many monitors the display was
// made with, so that a run meant for two cannot pass on one.
TEST_F(Win32WindowPlacementTest, AMaximisedWindowComesBackMaximisedOnItsMonitor) {
  if (const char* expected = std::getenv("SWAPTIDE_TEST_MONITORS")) {
    ASSERT_EQ(Monitors().size(), size_t(std::atoi(expected)));
  }
  for (const MONITORINFO& monitor : Monitors()) {
    key_.Delete();
    MainWindow& first = Open();
    RECT startup;
    GetWindowRect(first.Handle(), &startup);
    RECT designed;
    GetClientRect(first.Handle(), &designed);
    MONITORINFO startupMonitor{};
    startupMonitor.cbSize = sizeof startupMonitor;
    GetMonitorInfoW(MonitorFromRect(&startup, MONITOR_DEFAULTTONEAREST), &startupMonitor);
    SetWindowPos(first.Handle(), nullptr, monitor.rcWork.left + 50, monitor.rcWork.top + 50, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(first.Handle(), SW_MAXIMIZE);
    Pump(first, 200);
    form_.reset();
    ASSERT_EQ(key_.Dword(L"FormState"), 2u);

    MainWindow& second = Open();
    EXPECT_TRUE(IsZoomed(second.Handle()));
    MONITORINFO now{};
    now.cbSize = sizeof now;
    GetMonitorInfoW(MonitorFromWindow(second.Handle(), MONITOR_DEFAULTTONULL), &now);
    EXPECT_TRUE(EqualRect(&now.rcMonitor, &monitor.rcMonitor))
        << "left on the monitor at " << monitor.rcMonitor.left << ", back on the one at "
        << now.rcMonitor.left;
    ShowWindow(second.Handle(), SW_RESTORE);
    Pump(second, 200);
    RECT frame;
    GetWindowRect(second.Handle(), &frame);
    RECT client;
    GetClientRect(second.Handle(), &client);
    std::printf("Restored from maximised on the monitor at %ld: %ld, %ld, client %ld by %ld\n",
                monitor.rcMonitor.left, frame.left, frame.top, client.right, client.bottom);
    EXPECT_EQ(frame.left, startup.left + monitor.rcWork.left - startupMonitor.rcWork.left);
    EXPECT_EQ(frame.top, startup.top + monitor.rcWork.top - startupMonitor.rcWork.top);
    EXPECT_EQ(client.right, designed.right);
    EXPECT_EQ(client.bottom, designed.bottom);
  }
}

// The stored position is applied only where the caption bar lies in a monitor's work area, where
// the user can take hold of it.
TEST_F(Win32WindowPlacementTest, APositionIsAppliedOnlyWithItsCaptionOnAMonitor) {
  // The rightmost monitor, so that past its right edge lies no other.
  RECT work = Monitors().front().rcWork;
  for (const MONITORINFO& monitor : Monitors()) {
    if (monitor.rcWork.right > work.right) work = monitor.rcWork;
  }
  const int left = MulDiv(work.left, 96, SystemDpi()) + 60;
  const int top = MulDiv(work.top, 96, SystemDpi());
  const int right = MulDiv(work.right, 96, SystemDpi());
  const int bottom = MulDiv(work.bottom, 96, SystemDpi());
  const struct {
    const char* name;
    int left;
    int top;
    bool applied;
  } cases[] = {
      {"inside", left, top + 40, true},
      {"mostly past the right edge", right - 100, top + 40, true},
      {"mostly below the bottom", left, bottom - 40, true},
      {"caption above the top, the rest below it", left, top - 60, false},
      {"caption below the bottom", left, bottom + 1, false},
      {"past the right edge", right + 5, top + 40, false},
  };
  for (const auto& c : cases) {
    key_.Delete();
    Store(c.left, c.top, 400, 300);
    MainWindow& form = Open();
    RECT frame;
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(frame.left == Scaled(c.left) && frame.top == Scaled(c.top), c.applied) << c.name;
    form_.reset();
  }
}

}  // namespace
}  // namespace swaptide
