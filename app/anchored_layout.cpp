/*
 * Places the designed controls in a client area of a given size and works out how small that area
 * may get. Both calculations start from rectangles scaled out of the design. AnchoredRect adds the
 * change in extent to a position or a length; SmallestClientSize turns that relation round, from
 * the tightest acceptable position or length back to the extent that yields it. A change to how
 * Follow treats anchors therefore needs a matching one there.
 */
#include "app/anchored_layout.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace swaptide {

namespace {

// Along one direction: the control at `start` of `length` in a client extent once `laidOut` and
// now `extent`; `near` and `far` its anchors to the two edges.
void Follow(bool near, bool far, int laidOut, int extent, int& start, int& length) {
  // Negative when the area is smaller than designed, which pulls the control back or shrinks it.
  // At design scale a client width of 984 gives 100, so the button goes from 794 to 894 and the
  // pane grows from 851 to 951.
  const int grown = extent - laidOut;
  if (near && far) {
    length += grown;
  } else if (far) {
    start += grown;
  }
}

// Both tests are strict, so spans that merely touch do not overlap.
bool Overlap(int start, int length, int otherStart, int otherLength) {
  return start < otherStart + otherLength && otherStart < start + length;
}

// The client extent at which a control once ending at `end` of a client extent `laidOut` comes
// to `wanted`: `end` moving or growing one for one with the extent.
int ExtentFor(int wanted, int end, int laidOut) { return laidOut + wanted - end; }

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

ClientSize SmallestClientSize(const LayoutScale& scale, const PaneFrame& pane) {
  std::vector<std::pair<const FormControl*, WindowRect>> laidOut;
  for (const FormControl* control : CreationOrder())
    laidOut.emplace_back(control, scale(control->rect));

  int gap = INT_MAX;
  for (const auto& [a, left] : laidOut) {
    for (const auto& [b, right] : laidOut) {
      // Negative for a control paired with itself or with one to its left. At design scale the
      // narrowest gap is 23, from the source edit's end at 329 to the From list at 352.
      const int between = right.left - (left.left + left.width);
      if (between >= 0 && Overlap(left.top, left.height, right.top, right.height)) {
        gap = std::min(gap, between);
      }
    }
  }

  const int designWidth = scale(kDesignClientWidth);
  const int designHeight = scale(kDesignClientHeight);
  const int lines = kSmallestStretchedLines * pane.lineHeight;
  ClientSize smallest{0, 0};
  for (const auto& [control, rect] : laidOut) {
    const bool left = control->anchors & kAnchorLeft;
    const bool right = control->anchors & kAnchorRight;
    const bool top = control->anchors & kAnchorTop;
    const bool bottom = control->anchors & kAnchorBottom;
    if (left && right) {
      smallest.width = std::max(smallest.width, ExtentFor(rect.left + pane.width + lines,
                                                          rect.left + rect.width, designWidth));
    }
    if (top && bottom) {
      smallest.height = std::max(smallest.height, ExtentFor(rect.top + pane.height + lines,
                                                            rect.top + rect.height, designHeight));
    }
    for (const auto& [other, fixed] : laidOut) {
      const bool fixedAcross = (other->anchors & (kAnchorLeft | kAnchorRight)) == kAnchorLeft;
      const bool fixedDown = (other->anchors & (kAnchorTop | kAnchorBottom)) == kAnchorTop;
      if (right && !left && fixedAcross && fixed.left + fixed.width <= rect.left &&
          Overlap(rect.top, rect.height, fixed.top, fixed.height)) {
        // At design scale the To list ends at 521, so the button may come in to 521 + 23 = 544,
        // which needs a width of 884 + 544 - 794 = 634.
        smallest.width = std::max(
            smallest.width, ExtentFor(fixed.left + fixed.width + gap, rect.left, designWidth));
      }
      if (bottom && !top && fixedDown && fixed.top + fixed.height <= rect.top &&
          Overlap(rect.left, rect.width, fixed.left, fixed.width)) {
        smallest.height = std::max(
            smallest.height, ExtentFor(fixed.top + fixed.height + gap, rect.top, designHeight));
      }
    }
  }
  return smallest;
}

}  // namespace swaptide
