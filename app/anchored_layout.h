#pragma once
// How the window's controls follow its client area as it is resized: a control anchored to both
// edges of a direction stretches with the client area, one anchored to the far edge only moves
// with it, and the rest stay where they are. The log pane is anchored to all four edges, the
// Run/Stop button to the top and right ones.

#include "app/layout_scale.h"
#include "app/main_form.h"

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

// What the stretching control (the log pane) takes beside its lines of text, as the front-end
// measures it on the pane it built: across and down, its borders, margins and scroll bars, and the
// height of one of its lines. Each toolkit draws these its own way and at the screen's scale.
struct PaneFrame {
  int width = 0;
  int height = 0;
  int lineHeight = 0;
};

// The smallest client area at `scale` that keeps every control in sight: a control that moves
// with the right or bottom edge comes no nearer a fixed control beside it than the narrowest gap
// the design leaves between two controls side by side (so the Run/Stop button never covers the To
// list), and one that stretches shows kSmallestStretchedLines whole lines of text inside `pane`'s
// frame, down and (as lines of its height) across.
ClientSize SmallestClientSize(const LayoutScale& scale, const PaneFrame& pane);

// A stretching control (the log pane) is never made smaller than this many of its lines.
inline constexpr int kSmallestStretchedLines = 4;

}  // namespace swaptide
