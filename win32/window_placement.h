#pragma once
// The placement record's view of the main window. Positions are those of the frame, sizes those
// of the frame and of the client area. Until the window is first shown the state is only noted,
// so that restoring a stored state does not show the window early; Show() then applies it.
//
// The record speaks pixels at 96 per inch, the coordinates Windows shows a program that is not
// aware of the screen's scale, so that values such a program stored bring the window back at the
// same size on a scaled screen: they are divided by the system's scale on the way out and
// multiplied by it on the way in.

#include <windows.h>

#include "settings/placed_window.h"

namespace swaptide {

class Win32Placement : public PlacedWindow {
 public:
  // Takes the window's present normal rectangle as the one it was given at start-up.
  explicit Win32Placement(HWND window);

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
  // Placement() in the screen's own pixels.
  WindowPlacement ScreenPlacement() const;
  // The rectangle the window has in its normal state, in screen coordinates.
  RECT NormalRect() const;
  // Moves the normal rectangle's frame to `left`, `top` with a client area of `clientWidth` by
  // `clientHeight`, in screen pixels. A window not yet shown takes it as its normal rectangle,
  // whatever the state noted, so that it maximises on the monitor it was left on; a maximised
  // window already shown is left where it is.
  void Place(int left, int top, int clientWidth, int clientHeight);
  // The frame around a client area at 0, 0 of no size: its left and top are negative.
  RECT FrameAround() const;
  // What the frame adds to the client area.
  SIZE FrameExtra() const;

  const HWND window_;
  // Where the system put the new window, with the designed size, in screen coordinates: what a
  // window that opens maximised returns to.
  RECT startupRect_;
  bool shown_ = false;
  int notedState_ = 0;
};

}  // namespace swaptide
