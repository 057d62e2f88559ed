/*
 * Checks that ScaleLayout, going from a 13-pixel to a 15-pixel text height, stretches the window
 * and its direct children by 15/13 and leaves a child's own contents alone.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "layout_scale.h"

namespace swaptide {
namespace {

struct Scaling {
  QRect designed;
  // Widths are scaled themselves, not as the distance between scaled edges: 313 gives 361, while
  // edges 16 and 329 would round to 18 and 380, 362 apart.
  QRect at15;  // for a 15-pixel text height, each figure rounded to the nearest pixel
};

const Scaling kControls[] = {
    {{16, 24, 313, 21}, {18, 28, 361, 24}},
    {{794, 22, 73, 25}, {916, 25, 84, 29}},
    {{16, 80, 851, 401}, {18, 92, 982, 463}},
};

TEST(ScaleLayout, StretchesEveryControlAndTheWindowToTheTextHeight) {
  QWidget window;
  window.resize(884, 497);
  QList<QWidget*> controls;
  for (const Scaling& s : kControls) {
    controls << new QWidget(&window);
    controls.back()->setGeometry(s.designed);
  }
  // If scaled too, its width of 30 would become 35.
  auto* inner = new QWidget(controls.front());
  inner->setGeometry(1, 2, 30, 10);

  ScaleLayout(window, 13, 15);

  for (int i = 0; i < int(std::size(kControls)); ++i)
    EXPECT_EQ(controls[i]->geometry(), kControls[i].at15);
  EXPECT_EQ(window.size(), QSize(1020, 573));
  EXPECT_EQ(inner->geometry(), QRect(1, 2, 30, 10)) << "a control's own parts are its business";
}

}  // namespace
}  // namespace swaptide
