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

}  // namespace swaptide
