// The main window's stored placement on real displays under Wine: in pixels at 96 per inch
// whatever the screen's scale (the test carries the program's manifest, so it is as aware of the
// scale as the program), a maximised window back on the monitor it was left on, and positions
// whose caption bar no monitor shows. Run at 96 and at 144 pixels per inch, and on two monitors.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "settings/registry_variables.h"
#include "tests/support/win32_form_driver.h"
#include "win32/system_dpi.h"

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
// the user can take hold of it; a window partly outside the work area is then moved in only as far
// as it must, so that its close button is in reach too.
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
  enum Applied { kNot, kAsStored, kMovedIn };
  const struct {
    const char* name;
    int left;
    int top;
    Applied applied;
  } cases[] = {
      {"inside", left, top + 40, kAsStored},
      {"mostly past the right edge", right - 100, top + 40, kMovedIn},
      {"mostly below the bottom", left, bottom - 40, kMovedIn},
      {"caption above the top, the rest below it", left, top - 60, kNot},
      {"caption below the bottom", left, bottom + 1, kNot},
      {"past the right edge", right + 5, top + 40, kNot},
  };
  for (const auto& c : cases) {
    key_.Delete();
    Store(c.left, c.top, 400, 300);
    MainWindow& form = Open();
    RECT frame;
    GetWindowRect(form.Handle(), &frame);
    const bool asStored = frame.left == Scaled(c.left) && frame.top == Scaled(c.top);
    EXPECT_EQ(asStored, c.applied == kAsStored) << c.name;
    if (c.applied == kMovedIn) {
      // Along the other direction it stands as stored.
      EXPECT_TRUE((frame.right == work.right && frame.top == Scaled(c.top)) ||
                  (frame.bottom == work.bottom && frame.left == Scaled(c.left)))
          << c.name << ": " << frame.left << ", " << frame.top << " to " << frame.right << ", "
          << frame.bottom;
    }
    form_.reset();
  }
}

// Whatever the scale, the window opens inside the work area of its monitor, new or at a stored size:
// at that size where it fits, and as wide as the work area where it does not (884 pixels at 96 per
// inch are 1326 at 144, on a 1280-pixel screen).
TEST_F(Win32WindowPlacementTest, TheWindowOpensInsideTheWorkAreaAtEveryScale) {
  for (const bool stored : {false, true}) {
    key_.Delete();
    if (stored) Store(0, 0, 884, 497);
    MainWindow& form = Open();
    RECT frame;
    GetWindowRect(form.Handle(), &frame);
    RECT client;
    GetClientRect(form.Handle(), &client);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    std::printf("At %d DPI%s: frame %ld, %ld to %ld, %ld in the work area %ld, %ld to %ld, %ld\n",
                SystemDpi(), stored ? ", stored 884 by 497" : "", frame.left, frame.top,
                frame.right, frame.bottom, work.left, work.top, work.right, work.bottom);
    EXPECT_GE(frame.left, work.left) << stored;
    EXPECT_GE(frame.top, work.top) << stored;
    EXPECT_LE(frame.right, work.right) << stored;
    EXPECT_LE(frame.bottom, work.bottom) << stored;
    // The stored size, where the frame around it fits.
    const int frameExtra = (frame.right - frame.left) - client.right;
    if (stored && Scaled(884) + frameExtra <= work.right - work.left) {
      EXPECT_EQ(client.right, Scaled(884));
    } else if (stored) {
      EXPECT_EQ(frame.right - frame.left, work.right - work.left);
    }
    if (stored) {
      EXPECT_EQ(client.bottom, Scaled(497));
    }
    form_.reset();
  }
}

// Shrunk as far as it goes, the window keeps four whole lines of the log pane in sight inside the
// pane's borders and scroll bars, at every scale.
TEST_F(Win32WindowPlacementTest, AtItsSmallestThePaneShowsFourLines) {
  MainWindow& form = Open();
  SetWindowPos(form.Handle(), nullptr, 0, 0, 100, 50, SWP_NOMOVE | SWP_NOZORDER);
  RECT text{};
  SendMessageW(form.MemoActions, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  RECT paneClient;
  GetClientRect(form.MemoActions, &paneClient);
  TEXTMETRICW metrics{};
  const HDC dc = GetDC(form.MemoActions);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(form.MemoActions, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(form.MemoActions, dc);
  std::printf(
      "At %d DPI the smallest pane's text is %ld high in a client area %ld high, lines %ld\n",
      SystemDpi(), text.bottom - text.top, paneClient.bottom, metrics.tmHeight);
  EXPECT_GE(std::min(text.bottom, paneClient.bottom) - text.top, 4 * metrics.tmHeight);
  EXPECT_LT(text.bottom - text.top, 5 * metrics.tmHeight);
  // The horizontal scroll bar is there, below the text.
  EXPECT_TRUE(GetWindowLongPtrW(form.MemoActions, GWL_STYLE) & WS_HSCROLL);
}

}  // namespace
}  // namespace swaptide
