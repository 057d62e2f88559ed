// The log pane under Wine, on a real display: a long log goes in by slices while messages are
// delivered, a new log replaces one still going in, and a selection made meanwhile is kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win32/log_pane.h"
#include "win32/window_text.h"

namespace swaptide {
namespace {

// A log long enough to take several slices, in WTF-8 as a pass writes it: every line starts with
// accented, CJK and supplementary characters and an unpaired surrogate, most of its bytes, which
// must come through whole wherever a slice ends.
std::string LongLog() {
  std::string log;
  for (int i = 0; i < 3000; ++i) {
    if (i > 0) log += '\n';
    for (int k = 0; k < 8; ++k) log += "\xC3\xBC\xE6\x97\xA5\xF0\x9F\x9B\xB0\xED\xA0\x80";
    log += "H-000-MSG2__-MSG2_RSS_IR_108___-000008___-" + std::to_string(200'000 + i) +
           " => H-000-MSG3__-MSG3_RSS_IR_108___-000008___-" + std::to_string(200'000 + i);
  }
  return log;
}

class LogPaneTest : public ::testing::Test {
 protected:
  LogPaneTest()
      : parent_(CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900,
                                500, nullptr, nullptr, nullptr, nullptr)),
        pane_(CreateLogPane(parent_, 100, 16, 16, 851, 401)) {}
  ~LogPaneTest() override { DestroyWindow(parent_); }

  // Delivers messages until the pane has all of its text; false after 60 s.
  bool PumpUntilFilled() {
    const ULONGLONG end = GetTickCount64() + 60'000;
    while (IsLogPaneFilling(pane_)) {
      if (GetTickCount64() > end) return false;
      Pump(10);
    }
    return true;
  }

  // Delivers messages one at a time until the next slice is in.
  void PumpOneSlice() {
    const int before = GetWindowTextLengthW(pane_);
    while (GetWindowTextLengthW(pane_) == before) {
      MSG message;
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      } else {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      }
    }
  }

  void Pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    do {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount64() < end);
  }

  const HWND parent_;
  const HWND pane_;
};

TEST_F(LogPaneTest, ALongLogGoesInBySlicesAndComesOutWhole) {
  const std::string log = LongLog();
  ReplaceLogPaneText(pane_, log);
  EXPECT_TRUE(IsLogPaneFilling(pane_));
  const std::wstring first = WindowText(pane_);
  EXPECT_LT(first.size(), EditText(log).size());
  EXPECT_EQ(EditText(log).substr(0, first.size()), first);

  ASSERT_TRUE(PumpUntilFilled());
  EXPECT_EQ(WindowText(pane_), EditText(log));
  // Shown from its start, as a log given at once.
  EXPECT_EQ(SendMessageW(pane_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(SendMessageW(pane_, EM_GETSEL, 0, 0), 0);
  // What went in by slices is not for the user to undo.
  EXPECT_FALSE(SendMessageW(pane_, EM_CANUNDO, 0, 0));
}

TEST_F(LogPaneTest, ANewLogReplacesOneStillGoingIn) {
  ReplaceLogPaneText(pane_, LongLog());
  PumpOneSlice();
  ASSERT_TRUE(IsLogPaneFilling(pane_));
  ReplaceLogPaneText(pane_, "No files found");
  EXPECT_FALSE(IsLogPaneFilling(pane_));
  Pump(500);
  EXPECT_EQ(WindowText(pane_), L"No files found");

  // And a long one after it goes in whole, from its own start.
  const std::string other = "first line\n" + LongLog();
  ReplaceLogPaneText(pane_, other);
  ASSERT_TRUE(PumpUntilFilled());
  EXPECT_EQ(WindowText(pane_), EditText(other));
}

TEST_F(LogPaneTest, ASelectionMadeWhileTheLogGoesInIsKept) {
  const std::string log = LongLog();
  ReplaceLogPaneText(pane_, log);
  PumpOneSlice();
  ASSERT_TRUE(IsLogPaneFilling(pane_));
  SendMessageW(pane_, EM_SETSEL, 5, 40);
  ASSERT_TRUE(PumpUntilFilled());
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(pane_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 40u);
  EXPECT_EQ(SendMessageW(pane_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(WindowText(pane_), EditText(log));
}

}  // namespace
}  // namespace swaptide
