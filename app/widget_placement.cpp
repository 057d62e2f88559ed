#include "widget_placement.h"

#include <QGuiApplication>
#include <QScreen>

namespace swaptide {

WindowPlacement WidgetPlacement::Placement() const {
  // A minimised widget keeps the rectangle it returns to; a maximised one has the maximised one.
  const Qt::WindowStates states = window_.windowState();
  const int state = states & Qt::WindowMinimized ? 1 : states & Qt::WindowMaximized ? 2 : 0;
  const QRect frame = window_.frameGeometry();
  return {state,          frame.left(),    frame.top(),     frame.width(),
          frame.height(), window_.width(), window_.height()};
}

void WidgetPlacement::SetState(int state) {
  window_.setWindowState(state == 1   ? Qt::WindowMinimized
                         : state == 2 ? Qt::WindowMaximized
                                      : Qt::WindowNoState);
}

void WidgetPlacement::SetLeft(int left) { Place({left, window_.y()}, window_.size()); }

void WidgetPlacement::SetTop(int top) { Place({window_.x(), top}, window_.size()); }

void WidgetPlacement::SetClientWidth(int width) { Place(window_.pos(), {width, window_.height()}); }

void WidgetPlacement::SetClientHeight(int height) {
  Place(window_.pos(), {window_.width(), height});
}

bool WidgetPlacement::IsOnAnyScreen(const WindowRect& rect) const {
  const QRect area(rect.left, rect.top, rect.width, rect.height);
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(area)) return true;
  }
  return false;
}

// A maximised window's rectangle is the window system's, and Qt un-maximises a window that is
// moved or resized, so it is left alone. Some platforms ignore a new rectangle for a minimised
// window, so it is applied between leaving and re-entering that state; this runs before the
// window becomes visible, so nothing shows in between.
void WidgetPlacement::Place(QPoint framePos, QSize clientSize) {
  const Qt::WindowStates states = window_.windowState();
  if (states & Qt::WindowMaximized) return;
  if (states & Qt::WindowMinimized) window_.setWindowState(states & ~Qt::WindowMinimized);
  window_.move(framePos);
  window_.resize(clientSize);
  if (states & Qt::WindowMinimized) window_.setWindowState(states);
}

}  // namespace swaptide
