#pragma once
// The placement record's view of a top-level widget. Positions are those of the frame (what
// move() takes), sizes those of the frame and of the client area; the frame is known only once
// the window exists, so a placement read before that has frame and client the same.

#include <QWidget>

#include "placed_window.h"

namespace swaptide {

class WidgetPlacement : public PlacedWindow {
 public:
  explicit WidgetPlacement(QWidget& window) : window_(window) {}

  WindowPlacement Placement() const override;
  void SetState(int state) override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetClientWidth(int width) override;
  void SetClientHeight(int height) override;
  bool IsOnAnyScreen(const WindowRect& rect) const override;

 private:
  // Moves the frame to `framePos` and sizes the client area to `clientSize`.
  void Place(QPoint framePos, QSize clientSize);

  QWidget& window_;
};

}  // namespace swaptide
