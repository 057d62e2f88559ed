#pragma once
// How the window's controls follow its client area as it is resized: a control anchored to both
// edges of a direction stretches with the client area, one anchored to the far edge only moves
// with it, and the rest stay where they are. The log pane is anchored to all four edges, the
// Run/Stop button to the top and right ones.

#include "layout_scale.h"
#include "main_form.h"

namespace swaptide {

// Where `control`, laid out at `scale` in the designed client area, goes in a client area of
// `clientWidth` by `clientHeight` (client pixels).
WindowRect AnchoredRect(const FormControl& control, const LayoutScale& scale, int clientWidth,
                        int clientHeight);

struct ClientSize {
  int width;
  int height;
  bool operator==(const ClientSize&) const = default;
};

// The smallest client area at `scale` that keeps every control in sight: a control that moves
// with the right or bottom edge comes no nearer a fixed control beside it than the narrowest gap
// the design leaves between two controls side by side (so the Run/Stop button never covers the To
// list), and one that stretches keeps kSmallestStretchedLines lines of text in both directions.
ClientSize SmallestClientSize(const LayoutScale& scale);

// A stretching control (the log pane) is never made smaller than this many design text lines.
inline constexpr int kSmallestStretchedLines = 4;

}  // namespace swaptide
