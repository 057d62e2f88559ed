#pragma once
// The window's rules over fakes of what a toolkit gives them: timers that tick when a test says
// so and a window that remembers what it was told.

#include <string>
#include <vector>

#include "form_window.h"
#include "placed_window.h"
#include "support/fake_controls.h"
#include "timer.h"

namespace swaptide {

class FakeTimer : public Timer {
 public:
  bool enabled = false;
  int interval = 1000;
  int starts = 0;  // countdowns started: each enabling of a disabled timer

  bool Enabled() const override { return enabled; }
  void SetEnabled(bool value) override {
    if (value && !enabled) ++starts;
    enabled = value;
  }
  int Interval() const override { return interval; }
  void SetInterval(int milliseconds) override { interval = milliseconds; }
};

class FakeFormWindow : public FormWindow, public PlacedWindow {
 public:
  std::string caption = "Run";
  std::string title = "Rename RSS files";
  std::string pane = "Actions appear here";
  int passes = 0;
  bool minimized = false;
  int minimizeCalls = 0;
  std::vector<std::string> messages;
  std::vector<std::string> watchMessages;
  bool closeRequested = false;
  WindowPlacement placement{0, 10, 10, 900, 530, 884, 497};

  void SetRunStopCaption(const std::string& text) override { caption = text; }
  void ShowPass(const PassReport& report) override {
    ++passes;
    pane = report.text;
    title = report.title;
  }
  bool IsMinimized() const override { return minimized; }
  void Minimize() override {
    ++minimizeCalls;
    minimized = true;
  }
  void AskForDirectory(const std::string& message) override { messages.push_back(message); }
  void ReportWatch(const std::string& message) override { watchMessages.push_back(message); }
  bool CloseRequested() const override { return closeRequested; }

  WindowPlacement Placement() const override { return placement; }
  void SetState(int state) override { placement.state = state; }
  void SetLeft(int left) override { placement.left = left; }
  void SetTop(int top) override { placement.top = top; }
  void SetClientWidth(int width) override { placement.clientWidth = width; }
  void SetClientHeight(int height) override { placement.clientHeight = height; }
  bool IsOnAnyScreen(const WindowRect&) const override { return true; }
};

}  // namespace swaptide
