// The anchors of the window's description: the log pane keeps its distances to all four edges,
// the button its distances to the top and right edges, the rest stay, whichever way the client
// area changes and whatever the scale.
#include <gtest/gtest.h>

#include "anchored_layout.h"

namespace swaptide {
namespace {

TEST(AnchoredLayoutTest, ThePaneFollowsEveryEdgeAndTheButtonTheRightOne) {
  const FormControl& memo = FormControlNamed("MemoActions");
  const FormControl& button = FormControlNamed("ButtonRunStop");
  const FormControl& list = FormControlNamed("ComboBoxTo");
  const struct {
    int textHeight;
    int width;
    int height;
    WindowRect memo;
    WindowRect button;
    WindowRect list;
  } cases[] = {
      {13, 884, 497, {16, 80, 851, 401}, {794, 22, 73, 25}, {448, 24, 73, 21}},
      {13, 1000, 600, {16, 80, 967, 504}, {910, 22, 73, 25}, {448, 24, 73, 21}},
      {13, 500, 300, {16, 80, 467, 204}, {410, 22, 73, 25}, {448, 24, 73, 21}},
      {13, 884, 900, {16, 80, 851, 804}, {794, 22, 73, 25}, {448, 24, 73, 21}},
      // Laid out for a 15-pixel text: a client area of 1020 by 573.
      {15, 1020, 573, {18, 92, 982, 463}, {916, 25, 84, 29}, {517, 28, 84, 24}},
      {15, 1120, 673, {18, 92, 1082, 563}, {1016, 25, 84, 29}, {517, 28, 84, 24}},
  };
  for (const auto& c : cases) {
    const LayoutScale scale(c.textHeight);
    EXPECT_EQ(AnchoredRect(memo, scale, c.width, c.height), c.memo) << c.width << "x" << c.height;
    EXPECT_EQ(AnchoredRect(button, scale, c.width, c.height), c.button)
        << c.width << "x" << c.height;
    EXPECT_EQ(AnchoredRect(list, scale, c.width, c.height), c.list) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace swaptide
