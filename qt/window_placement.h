#pragma once
// The placement record's view of a top-level widget. Positions are those of the frame (what
// move() takes), sizes those of the frame and of the client area, all in the screen's own pixels
// at any scale; the frame is known only once the window exists, so a placement read before that
// has frame and client the same.

#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <optional>

#include "settings/placed_window.h"

namespace swaptide {

class WidgetPlacement : public QObject, public PlacedWindow {
 public:
  // With `fitToWorkArea`, the window opens inside the work area of its screen. Without a real
  // screen there is none: the offscreen platform's size is no monitor's, and fitting to it would
  // rewrite a station's stored size.
  WidgetPlacement(QWidget& window, bool fitToWorkArea);

  WindowPlacement Placement() const override;
  void SetState(int state) override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetClientWidth(int width) override;
  void SetClientHeight(int height) override;
  bool IsOnAnyScreen(const WindowRect& rect) const override;

  // Called as the window is first shown, before it is mapped: until then a state is only noted,
  // and this applies it.
  void Show();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Before the first show: the frame inside the work area of its screen.
  void FitToWorkArea();
  void MoveFrame(QPoint framePos);
  void Resize(QSize clientSize);
  // Runs `change` on the rectangle the window has when normal, unless it is maximised.
  template <typename Change>
  void InRestoreRectangle(Change change);
  // The frame around the client area as the window shows it now.
  QMargins FrameMargins() const;
  // The screen the window is on, whose pixel ratio the placement is converted by.
  const QScreen& Screen() const;

  QWidget& window_;
  // The frame last seen around the window in its normal state, on the screen: a window manager
  // may draw another one, or none, around a maximised window.
  std::optional<QMargins> normalFrame_;
  // Where the frame was last put, kept through the resizes that follow.
  std::optional<QPoint> framePos_;
  const bool fitToWorkArea_;
  // Shown before the window manager's frame was known: fitted at the first expose.
  bool awaitingFrame_ = false;
  bool shown_ = false;
  int notedState_ = 0;
};

}  // namespace swaptide
