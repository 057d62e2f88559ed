#pragma once
// How the window's anchored controls follow its client area: the log pane is anchored to all
// four edges and grows with the window, the Run/Stop button to the top and right edges. Each
// front-end notes the layout as loaded and asks here where the two go after a resize.

#include "placed_window.h"

namespace swaptide {

class AnchoredLayout {
 public:
  AnchoredLayout() = default;
  // Notes the distances the pane and the button keep to the right and bottom edges of a client
  // area of `clientWidth` by `clientHeight`, where they lie now (rectangles in client pixels).
  AnchoredLayout(int clientWidth, int clientHeight, const WindowRect& memo,
                 const WindowRect& button);

  // Where the pane and the button, now at `memo` and `button`, go in a client area of that size.
  WindowRect Memo(int clientWidth, int clientHeight, const WindowRect& memo) const;
  WindowRect Button(int clientWidth, const WindowRect& button) const;

 private:
  int memoRightMargin_ = 0;
  int memoBottomMargin_ = 0;
  int buttonRightMargin_ = 0;
};

}  // namespace swaptide
