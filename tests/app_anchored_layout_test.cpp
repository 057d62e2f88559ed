// The anchors of the window's description: the log pane keeps its distances to all four edges,
// the button its distances to the top and right edges, the rest stay, whichever way the client
// area changes and whatever the scale.
#include <gtest/gtest.h>

#include "app/anchored_layout.h"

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

// At the smallest size the button keeps the gap the design leaves between the two lists (23
// pixels at the design's scale) from the To list, and the pane four of its lines inside its frame;
// one pixel narrower, the button would come nearer.
TEST(AnchoredLayoutTest, TheSmallestClientAreaKeepsTheTopRowApartAndThePaneInSight) {
  const FormControl& memo = FormControlNamed("MemoActions");
  const FormControl& button = FormControlNamed("ButtonRunStop");
  const FormControl& to = FormControlNamed("ComboBoxTo");
  const FormControl& from = FormControlNamed("ComboBoxFrom");
  // A frame of 4 pixels of border and a 17-pixel scroll bar each way, lines 13 pixels high: the
  // pane 4 + 17 + 4 * 13 high below its top at 80, the width the top row's.
  EXPECT_EQ(SmallestClientSize(LayoutScale(13), {21, 21, 13}), (ClientSize{634, 80 + 73 + 16}));
  const struct {
    int textHeight;
    PaneFrame pane;
  } cases[] = {{13, {21, 21, 13}}, {15, {25, 25, 16}}, {20, {30, 31, 20}}, {20, {0, 0, 20}}};
  for (const auto& c : cases) {
    const LayoutScale scale(c.textHeight);
    const ClientSize smallest = SmallestClientSize(scale, c.pane);
    const auto rect = [&](const FormControl& control, int narrower, int lower = 0) {
      return AnchoredRect(control, scale, smallest.width - narrower, smallest.height - lower);
    };
    const int designGap = rect(to, 0).left - (rect(from, 0).left + rect(from, 0).width);
    EXPECT_EQ(rect(button, 0).left - (rect(to, 0).left + rect(to, 0).width), designGap)
        << c.textHeight;
    EXPECT_LT(rect(button, 1).left - (rect(to, 1).left + rect(to, 1).width), designGap)
        << c.textHeight;
    EXPECT_EQ(rect(memo, 0).height - c.pane.height, 4 * c.pane.lineHeight) << c.textHeight;
    EXPECT_GE(rect(memo, 0).width - c.pane.width, 4 * c.pane.lineHeight) << c.textHeight;
  }
}

}  // namespace
}  // namespace swaptide
