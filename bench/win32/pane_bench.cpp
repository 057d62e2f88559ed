// The log pane on a backlog, under Wine: for passes of 1,000, 10,000 and 100,000 renamed files,
// the time from the pass's text to the pane holding all of it, and the longest the window keeps
// input waiting meanwhile: the longest gap between two handled mouse moves while another thread
// moves the mouse over the pane every 10 ms. Against it, the same text given to the pane at once
// with SetWindowTextW. Run it on a display (scripts/wine_display.sh).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "text/wtf8.h"
#include "win32/log_pane.h"
#include "win32/main_window.h"
#include "win32/wall_seconds.h"
#include "win32/window_text.h"

namespace swaptide {
namespace {

constexpr DWORD kInputPeriodMs = 10;

std::string ReceivedName(const char* satellite, int number) {
  return std::string("H-000-") + satellite + "__-" + satellite + "_RSS_IR_108___-000008___-" +
         std::to_string(200'000 + number) + "___-202612151200-__";
}

// What a pass over `count` files writes into the pane, lines separated by '\n'.
std::string PassText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += '\n';
    text += ReceivedName("MSG2", i) + " => " + ReceivedName("MSG3", i);
  }
  return text;
}

// Moves the mouse to and fro over a point, as real input, until destroyed.
class MouseMover {
 public:
  explicit MouseMover(POINT at) : at_(at), thread_([this] { Run(); }) {}
  ~MouseMover() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    SetCursorPos(at_.x, at_.y);
    for (int step = 0; !stop_; ++step) {
      INPUT input{};
      input.type = INPUT_MOUSE;
      input.mi.dx = step % 2 ? 1 : -1;
      input.mi.dwFlags = MOUSEEVENTF_MOVE;
      SendInput(1, &input, sizeof input);
      Sleep(kInputPeriodMs);
    }
  }

  const POINT at_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

struct Figures {
  double fillSeconds;
  double longestGapSeconds;
  int inputsHandled;
};

// Runs `start`, then delivers the thread's messages until `done` holds, noting when each mouse
// move is handled.
Figures Measure(const std::function<void()>& start, const std::function<bool()>& done) {
  double lastInput = 0;
  double longestGap = 0;
  int inputs = 0;
  auto deliver = [&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_MOUSEMOVE) {
        const double now = WallSeconds();
        longestGap = std::max(longestGap, now - lastInput);
        lastInput = now;
        ++inputs;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  };
  const double begin = WallSeconds();
  lastInput = begin;
  start();
  do {
    deliver();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  } while (!done());
  const double end = WallSeconds();
  deliver();
  longestGap = std::max(longestGap, WallSeconds() - lastInput);
  return {end - begin, longestGap, inputs};
}

void Report(const char* how, int lines, const Figures& f) {
  std::printf("%-22s %7d lines: filled in %7.3f s, longest input gap %6.3f s (%d moves handled)\n",
              how, lines, f.fillSeconds, f.longestGapSeconds, f.inputsHandled);
  std::fflush(stdout);
}

}  // namespace
}  // namespace swaptide

// With an argument, the pane alone: the EDIT given 100,000 lines at once takes minutes.
int main(int argc, char**) {
  using namespace swaptide;
  MainWindow form(CreateSystemFileSystem(), {"swaptide-pane-bench.exe"});
  form.TimerStartup->SetEnabled(false);
  form.Show();
  UpdateWindow(form.Handle());
  RECT pane;
  GetWindowRect(form.MemoActions, &pane);
  const MouseMover mover({(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2});
  Measure([] {}, [t = WallSeconds()] { return WallSeconds() - t > 0.3; });

  for (const int lines : {1'000, 10'000, 100'000}) {
    const std::string text = PassText(lines);
    ReplaceLogPaneText(form.MemoActions, "");
    const Figures sliced = Measure([&] { ReplaceLogPaneText(form.MemoActions, text); },
                                   [&] { return !IsLogPaneFilling(form.MemoActions); });
    // CR LF between lines, as the EDIT gives them.
    const bool complete = GetWindowTextLengthW(form.MemoActions) ==
                          int(Utf16FromWtf8(text).size()) + lines - 1;
    Report(complete ? "In slices" : "In slices, INCOMPLETE", lines, sliced);
    if (argc > 1) continue;

    ReplaceLogPaneText(form.MemoActions, "");
    const std::wstring crlf = EditText(text);
    const Figures atOnce = Measure(
        [&] {
          SetWindowTextW(form.MemoActions, crlf.c_str());
          UpdateWindow(form.MemoActions);
        },
        [] { return true; });
    Report("At once", lines, atOnce);
  }
  return 0;
}
