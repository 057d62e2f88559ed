#pragma once
// The window's rules over fakes of what a toolkit gives them: timers whose time passes when a test
// says so and a window that remembers what it was told.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_window.h"
#include "app/timer.h"
#include "tests/support/fake_controls.h"
#include "tests/support/fake_placed_window.h"

namespace swaptide {

// A timer on a clock of its own that only moves when the test calls Advance, keeping the
// Timer contract: it ticks when a running countdown ends, into `onTick` if one is set.
class FakeTimer : public Timer {
 public:
  std::function<void()> onTick;
  std::int64_t now = 0;  // milliseconds since the fake's start
  int starts = 0;        // countdowns started by enabling a disabled timer

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    if (enabled) ++starts;
    enabled_ = enabled;
    due_ = now + interval_;
  }
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    due_ = now + interval_;
  }

  // Lets `milliseconds` pass, ticking at each countdown's end.
  void Advance(int milliseconds) {
    const std::int64_t end = now + milliseconds;
    while (Running() && due_ <= end) {
      now = std::max(now, due_);
      due_ = now + interval_;
      if (onTick) onTick();
    }
    now = end;
  }
  // Lets `milliseconds` pass as a busy thread does: a countdown that ends meanwhile ticks at the
  // next Advance.
  void Stall(int milliseconds) { now += milliseconds; }

 private:
  bool Running() const { return enabled_ && interval_ > 0; }

  bool enabled_ = false;
  int interval_ = 1000;
  std::int64_t due_ = 0;
};

class FakeFormWindow : public FormWindow, public FakePlacedWindow {
 public:
  std::string caption = "Run";
  std::string title = "Rename RSS files";
  std::string pane = "Actions appear here";
  int passes = 0;
  bool minimized = false;
  int minimizeCalls = 0;
  std::vector<std::string> messages;
  std::vector<std::string> watchMessages;
  std::vector<std::string> statusFileMessages;
  std::vector<std::string> passLines;  // each with what the pane showed when it came
  bool closeRequested = false;
  bool unattended = false;
  std::vector<std::string> said;  // where unattended
  std::vector<int> exits;         // statuses asked for

  void SetRunStopCaption(const std::string& text) override { caption = text; }
  void ShowPass(const PassReport& report) override {
    ++passes;
    pane = report.text;
    title = report.title;
  }
  void PassLineDone(std::string_view line) override {
    passLines.push_back(std::string(line) + " | pane: " + pane);
  }
  bool IsMinimized() const override { return minimized; }
  void Minimize() override {
    ++minimizeCalls;
    minimized = true;
  }
  void AskForDirectory(const std::string& message) override { messages.push_back(message); }
  void ReportWatch(const std::string& message) override { watchMessages.push_back(message); }
  void ReportStatusFile(const std::string& message) override {
    statusFileMessages.push_back(message);
  }
  bool Unattended() const override { return unattended; }
  void SayUnattended(const std::string& line) override { said.push_back(line); }
  void Exit(int status) override { exits.push_back(status); }
  bool CloseRequested() const override { return closeRequested; }
};

}  // namespace swaptide
