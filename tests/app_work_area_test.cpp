// The main window's frame opens inside the work area of its monitor.
#include <gtest/gtest.h>

#include "app/work_area.h"

namespace swaptide {
namespace {

TEST(WorkAreaTest, AFrameOpensInsideTheWorkAreaAndKeepsItsSizeWhereItFits) {
  // A 1280 by 1024 monitor to the right of another, less a 40-pixel taskbar at its bottom.
  const WindowRect work{1280, 0, 1280, 984};
  const struct {
    const char* name;
    WindowRect frame;
    WindowRect opens;
  } cases[] = {
      {"inside", {1400, 100, 900, 500}, {1400, 100, 900, 500}},
      {"filling it", {1280, 0, 1280, 984}, {1280, 0, 1280, 984}},
      {"partly past the right edge", {2000, 100, 900, 500}, {1660, 100, 900, 500}},
      {"partly below the bottom", {1400, 700, 900, 500}, {1400, 484, 900, 500}},
      {"partly on the monitor to the left", {1200, 100, 900, 500}, {1280, 100, 900, 500}},
      {"above the top", {1400, -30, 900, 500}, {1400, 0, 900, 500}},
      // The designed window at 150 %: wider than the monitor.
      {"wider", {1300, 50, 1342, 790}, {1280, 50, 1280, 790}},
      {"higher", {1400, 50, 900, 1200}, {1400, 0, 900, 984}},
      {"larger both ways", {1000, -100, 3000, 2000}, {1280, 0, 1280, 984}},
  };
  for (const auto& c : cases) EXPECT_EQ(FittedFrame(c.frame, work), c.opens) << c.name;
}

}  // namespace
}  // namespace swaptide
