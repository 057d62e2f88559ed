// The anchors of the window's layout: the log pane keeps its distances to all four edges, the
// button its distances to the top and right edges, whichever way the client area changes.
#include <gtest/gtest.h>

#include "anchored_layout.h"

namespace swaptide {
namespace {

TEST(AnchoredLayoutTest, ThePaneFollowsEveryEdgeAndTheButtonTheRightOne) {
  // The designed layout: a client area of 884 by 497.
  const WindowRect memo{16, 80, 851, 401};
  const WindowRect button{794, 22, 73, 25};
  const AnchoredLayout anchors(884, 497, memo, button);
  const struct {
    int width;
    int height;
    WindowRect memo;
    WindowRect button;
  } cases[] = {
      {884, 497, memo, button},
      {1000, 600, {16, 80, 967, 504}, {910, 22, 73, 25}},
      {500, 300, {16, 80, 467, 204}, {410, 22, 73, 25}},
      {884, 900, {16, 80, 851, 804}, button},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(anchors.Memo(c.width, c.height, memo), c.memo) << c.width << "x" << c.height;
    EXPECT_EQ(anchors.Button(c.width, button), c.button) << c.width << "x" << c.height;
  }
  // Where a control is now decides where it goes, not where it was at the start.
  EXPECT_EQ(anchors.Memo(1000, 600, {20, 90, 5, 5}), (WindowRect{20, 90, 963, 494}));
  EXPECT_EQ(anchors.Button(1000, {800, 30, 60, 20}), (WindowRect{923, 30, 60, 20}));
}

}  // namespace
}  // namespace swaptide
