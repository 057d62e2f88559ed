#pragma once
// Where the main window's frame opens: inside the work area of the monitor it opens on (the
// monitor less its taskbars and panels), so that its caption and its close button are in reach
// whatever the stored placement and the screen's scale.

#include "settings/placed_window.h"

namespace swaptide {

// `frame` as it opens in `workArea` (both in the same pixels): a frame that lies inside is kept
// as it is; one wider or higher than the work area is made as wide or as high as it; one partly
// outside is moved in only as far as it must.
WindowRect FittedFrame(const WindowRect& frame, const WindowRect& workArea);

}  // namespace swaptide
