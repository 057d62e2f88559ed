#pragma once
// The placement record's view of the main window. Positions are those of the frame, sizes those
// of the frame and of the client area. Until the window is first shown the state is only noted,
// so that restoring a stored state does not show the window early; Show() then applies it.

#include <windows.h>

#include "placed_window.h"

namespace swaptide {

class Win32Placement : public PlacedWindow {
 public:
  explicit Win32Placement(HWND window) : window_(window) {}

  WindowPlacement Placement() const override;
  void SetState(int state) override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetClientWidth(int width) override;
  void SetClientHeight(int height) override;
  bool IsOnAnyScreen(const WindowRect& rect) const override;

  // Shows the window for the first time, in the state noted.
  void Show();

 private:
  int State() const;
  // The rectangle the window has in its normal state, in screen coordinates.
  RECT NormalRect() const;
  // Moves the normal rectangle's frame to `left`, `top` with a client area of `clientWidth` by
  // `clientHeight`; a maximised window is left where the system put it.
  void Place(int left, int top, int clientWidth, int clientHeight);
  SIZE FrameExtra() const;

  const HWND window_;
  bool shown_ = false;
  int notedState_ = 0;
};

}  // namespace swaptide
