// The placement record's view of a Qt window on the offscreen platform's screen: where a window
// opens against the work area of its screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>

#include "qt/window_placement.h"

namespace swaptide {
namespace {

// Restored as the record restores the main window, whose native window exists by then, and
// shown.
void Place(QWidget& window, WidgetPlacement& placement, const QRect& stored) {
  window.winId();
  placement.SetLeft(stored.left());
  placement.SetTop(stored.top());
  placement.SetClientWidth(stored.width());
  placement.SetClientHeight(stored.height());
  placement.Show();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// Inside the work area of its screen: at the stored size where that fits, moved in only as far
// as it must; as large as the work area where it is larger. Without the fit (no real screen),
// the stored placement stands as it is.
TEST(WidgetPlacementTest, AWindowOpensInsideTheWorkAreaOfItsScreen) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect pastTheRight(work.right() - 100, 30, 400, 300);
  const struct {
    const char* name;
    QRect stored;  // frame position, client size
    bool fit;
    std::function<bool(const QWidget&)> opened;
  } cases[] = {
      {"inside", {40, 30, 400, 300}, true,
       [](const QWidget& window) {
         return window.frameGeometry().topLeft() == QPoint(40, 30) &&
                window.size() == QSize(400, 300);
       }},
      {"partly past the right edge", pastTheRight, true,
       [&](const QWidget& window) {
         return window.frameGeometry().right() == work.right() &&
                window.frameGeometry().top() == 30 && window.size() == QSize(400, 300);
       }},
      {"larger than the work area", {40, 30, work.width() + 300, work.height() + 200}, true,
       [&](const QWidget& window) { return window.frameGeometry() == work; }},
      {"partly past the right edge, no fit", pastTheRight, false,
       [&](const QWidget& window) {
         return window.frameGeometry().topLeft() == pastTheRight.topLeft() &&
                window.size() == pastTheRight.size();
       }},
  };
  for (const auto& c : cases) {
    QWidget window;
    WidgetPlacement placement(window, c.fit);
    Place(window, placement, c.stored);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.opened(window); }))
        << c.name << ": frame " << window.frameGeometry().x() << ", "
        << window.frameGeometry().y() << " " << window.frameGeometry().width() << "x"
        << window.frameGeometry().height() << " in the work area " << work.width() << "x"
        << work.height();
  }
}

}  // namespace
}  // namespace swaptide
