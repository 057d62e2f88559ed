#pragma once
// What the placement record needs from its window, so that settings/ stays free of widgets.

namespace swaptide {

// A rectangle in pixels: a window's on the screen, or a control's in its window's client area.
struct WindowRect {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const WindowRect&) const = default;
};

// States as stored: 0 normal, 1 minimised, 2 maximised.
struct WindowPlacement {
  int state;
  int left;
  int top;
  int width;  // outer, frame included
  int height;
  int clientWidth;
  int clientHeight;
};

class PlacedWindow {
 public:
  virtual ~PlacedWindow() = default;

  // The placement as it reads in the present state: the restore rectangle when minimised, the
  // maximised rectangle when maximised.
  virtual WindowPlacement Placement() const = 0;

  // Minimises, maximises or shows normal at once, even before the window is visible.
  virtual void SetState(int state) = 0;

  // Change the rectangle that Placement() reports for the present state. A window with a
  // smallest size raises a client size below it.
  virtual void SetLeft(int left) = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetClientWidth(int width) = 0;
  virtual void SetClientHeight(int height) = 0;

  // Whether a window restored at `rect` (its stored frame position and client size) could be
  // taken hold of there. Each front-end has its own test: Qt, which cannot know a window
  // manager's frame before the window is shown, that the rectangle overlaps a screen's available
  // area; Win32 that the caption bar lies in a monitor's work area.
  virtual bool IsOnAnyScreen(const WindowRect& rect) const = 0;
};

}  // namespace swaptide
