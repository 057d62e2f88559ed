#include "anchored_layout.h"

namespace swaptide {

namespace {

// Along one direction: the control at `start` of `length` in a client extent once `laidOut` and
// now `extent`; `near` and `far` its anchors to the two edges.
void Follow(bool near, bool far, int laidOut, int extent, int& start, int& length) {
  const int grown = extent - laidOut;
  if (near && far) {
    length += grown;
  } else if (far) {
    start += grown;
  }
}

}  // namespace

WindowRect AnchoredRect(const FormControl& control, const LayoutScale& scale, int clientWidth,
                        int clientHeight) {
  WindowRect rect = scale(control.rect);
  Follow(control.anchors & kAnchorLeft, control.anchors & kAnchorRight, scale(kDesignClientWidth),
         clientWidth, rect.left, rect.width);
  Follow(control.anchors & kAnchorTop, control.anchors & kAnchorBottom, scale(kDesignClientHeight),
         clientHeight, rect.top, rect.height);
  return rect;
}

}  // namespace swaptide
