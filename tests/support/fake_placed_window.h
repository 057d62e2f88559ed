#pragma once
// A window with a fixed frame on one 1920x1050 screen, for the placement record. Rectangles are
// client areas at the window's outer left/top; the normal one doubles as the restore rectangle
// when minimised. Every change is logged in `calls`.

#include <algorithm>
#include <string>
#include <vector>

#include "settings/placed_window.h"

namespace swaptide {

class FakePlacedWindow : public PlacedWindow {
 public:
  static constexpr int kFrameWidth = 8;
  static constexpr int kFrameHeight = 30;

  int state = 0;
  WindowRect normal{10, 10, 884, 497};  // where the system puts a new window, designed size
  WindowRect maximised{0, 0, 1912, 1020};
  std::vector<std::string> calls;
  // The smallest client area the window takes; a smaller one asked for is raised to it.
  int smallestWidth = 0;
  int smallestHeight = 0;

  WindowPlacement Placement() const override {
    const WindowRect& r = state == 2 ? maximised : normal;
    return {state,   r.left,  r.top, r.width + kFrameWidth, r.height + kFrameHeight,
            r.width, r.height};
  }
  void SetState(int newState) override {
    calls.push_back("state " + std::to_string(newState));
    state = newState;
  }
  void SetLeft(int left) override {
    calls.push_back("left");
    Current().left = left;
  }
  void SetTop(int top) override {
    calls.push_back("top");
    Current().top = top;
  }
  void SetClientWidth(int width) override {
    calls.push_back("client width");
    Current().width = std::max(width, smallestWidth);
  }
  void SetClientHeight(int height) override {
    calls.push_back("client height");
    Current().height = std::max(height, smallestHeight);
  }
  bool IsOnAnyScreen(const WindowRect& rect) const override {
    return rect.left < 1920 && rect.left + rect.width > 0 && rect.top < 1050 &&
           rect.top + rect.height > 0;
  }

 private:
  WindowRect& Current() { return state == 2 ? maximised : normal; }
};

}  // namespace swaptide
