// The window's figures stretched to the height of the font's text, each rounded to the nearest
// pixel, and left alone at the height they were drawn for.
#include <gtest/gtest.h>

#include "app/layout_scale.h"
#include "app/main_form.h"

namespace swaptide {
namespace {

TEST(LayoutScaleTest, StretchesEveryFigureToTheTextHeight) {
  const struct {
    WindowRect designed;
    WindowRect at15;
    WindowRect at11;
  } cases[] = {
      {{16, 24, 313, 21}, {18, 28, 361, 24}, {14, 20, 265, 18}},
      {{794, 22, 73, 25}, {916, 25, 84, 29}, {672, 19, 62, 21}},
      {{16, 80, 851, 401}, {18, 92, 982, 463}, {14, 68, 720, 339}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutScale(kDesignTextHeight)(c.designed), c.designed);
    EXPECT_EQ(LayoutScale(15)(c.designed), c.at15);
    EXPECT_EQ(LayoutScale(11)(c.designed), c.at11);
  }
  EXPECT_EQ(LayoutScale(15)(kDesignClientWidth), 1020);
  EXPECT_EQ(LayoutScale(15)(kDesignClientHeight), 573);
}

}  // namespace
}  // namespace swaptide
