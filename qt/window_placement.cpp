#include "qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "app/work_area.h"

namespace swaptide {

namespace {

Qt::WindowStates StatesFor(int state) {
  return state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
}

// Qt places widgets in device-independent pixels, the store keeps the screen's own. A screen at
// a ratio of 1.5 (QT_SCALE_FACTOR, a font DPI of 144) shows a window of 884 as 1,326 pixels;
// its origin is the same in both, the rest of it stretched by the ratio.
int ToScreenLength(int length, qreal ratio) { return qRound(length * ratio); }

int FromScreenLength(int pixels, qreal ratio) { return qRound(pixels / ratio); }

QPoint ToScreenPoint(QPoint point, const QScreen& screen) {
  const QPoint origin = screen.geometry().topLeft();
  return origin + QPoint(ToScreenLength(point.x() - origin.x(), screen.devicePixelRatio()),
                         ToScreenLength(point.y() - origin.y(), screen.devicePixelRatio()));
}

QRect ToScreenRect(const QRect& rect, const QScreen& screen) {
  return {ToScreenPoint(rect.topLeft(), screen),
          QSize(ToScreenLength(rect.width(), screen.devicePixelRatio()),
                ToScreenLength(rect.height(), screen.devicePixelRatio()))};
}

// The screen a point in screen pixels lies on; off every screen, the primary one.
const QScreen& ScreenAtPixel(QPoint pixel) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (ToScreenRect(screen->geometry(), *screen).contains(pixel)) return *screen;
  }
  return *QGuiApplication::primaryScreen();
}

QPoint FromScreenPoint(QPoint pixel) {
  const QScreen& screen = ScreenAtPixel(pixel);
  const QPoint origin = screen.geometry().topLeft();
  return origin + QPoint(FromScreenLength(pixel.x() - origin.x(), screen.devicePixelRatio()),
                         FromScreenLength(pixel.y() - origin.y(), screen.devicePixelRatio()));
}

}  // namespace

const QScreen& WidgetPlacement::Screen() const {
  const QScreen* screen = window_.screen();
  return screen ? *screen : *QGuiApplication::primaryScreen();
}

WidgetPlacement::WidgetPlacement(QWidget& window, bool fitToWorkArea)
    : window_(window), fitToWorkArea_(fitToWorkArea) {
  window_.installEventFilter(this);
}

WindowPlacement WidgetPlacement::Placement() const {
  const Qt::WindowStates states = window_.windowState();
  const int state = !shown_                        ? notedState_
                    : states & Qt::WindowMinimized ? 1
                    : states & Qt::WindowMaximized ? 2
                                                   : 0;
  // Minimised, the placement is the one the window returns to: its normal geometry (minimised
  // from maximised, the widget still has the maximised one) in the frame it had there. A window
  // that opened minimised has not been framed in its normal state yet: it returns to where its
  // frame was put.
  const QRect client = state == 1 ? window_.normalGeometry() : window_.geometry();
  QRect outer = client.marginsAdded(FrameMargins());
  if (state == 1 && normalFrame_) {
    outer = client.marginsAdded(*normalFrame_);
  } else if (state == 1 && framePos_) {
    outer.moveTopLeft(*framePos_);
  }
  const QScreen& screen = Screen();
  const QRect onScreen = ToScreenRect(outer, screen);
  const qreal ratio = screen.devicePixelRatio();
  return {state,
          onScreen.left(),
          onScreen.top(),
          onScreen.width(),
          onScreen.height(),
          ToScreenLength(client.width(), ratio),
          ToScreenLength(client.height(), ratio)};
}

QMargins WidgetPlacement::FrameMargins() const {
  const QRect frame = window_.frameGeometry();
  const QRect client = window_.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Qt updates the frame it knows just before it reports a move or a resize; a window not on the
// screen yet has none.
bool WidgetPlacement::eventFilter(QObject* watched, QEvent* event) {
  // A window manager's frame is known once the window is first exposed: it is fitted then.
  if (watched == window_.windowHandle() && event->type() == QEvent::Expose && awaitingFrame_ &&
      window_.windowHandle()->isExposed()) {
    awaitingFrame_ = false;
    if (window_.windowState() == Qt::WindowNoState) FitToWorkArea();
    return false;
  }
  const bool normal =
      !(window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  const QWindow* handle = window_.windowHandle();
  if (normal && handle && handle->isExposed() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    normalFrame_ = FrameMargins();
  }
  return false;
}

void WidgetPlacement::SetState(int state) {
  if (!shown_) {
    notedState_ = state;
    return;
  }
  window_.setWindowState(StatesFor(state));
}

// Minimising a window that is not mapped yet and then changing its rectangle took the state back
// and forth, which the window manager did not always follow; so the rectangle is set on the
// normal window and the state once, just before it is mapped.
void WidgetPlacement::Show() {
  // Where the frame the window will have is known now (the platform draws it), the window is
  // fitted before it is mapped; a window manager's frame is known only once it is, see
  // eventFilter.
  QWindow* handle = window_.windowHandle();
  if (fitToWorkArea_ && notedState_ != 2 && handle) {
    if (handle->frameMargins().isNull()) {
      awaitingFrame_ = true;
      handle->installEventFilter(this);
    } else {
      FitToWorkArea();
    }
  }
  shown_ = true;
  if (notedState_ != 0) window_.setWindowState(StatesFor(notedState_));
}

// The normal rectangle inside the work area (the available geometry) of the screen it is on, with
// the frame last seen around the window, or the one the platform says it will draw.
void WidgetPlacement::FitToWorkArea() {
  const QWindow* handle = window_.windowHandle();
  const QMargins frame = handle ? handle->frameMargins() : QMargins();
  const QPoint framePos = framePos_.value_or(window_.pos());
  const QSize frameSize = window_.size().grownBy(frame);
  const QScreen* screen = QGuiApplication::screenAt(QRect(framePos, frameSize).center());
  if (!screen) screen = window_.screen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  const WindowRect fitted =
      FittedFrame({framePos.x(), framePos.y(), frameSize.width(), frameSize.height()},
                  {work.x(), work.y(), work.width(), work.height()});
  if (fitted.width != frameSize.width() || fitted.height != frameSize.height()) {
    Resize(QSize(fitted.width, fitted.height).shrunkBy(frame));
  }
  if (fitted.left != framePos.x() || fitted.top != framePos.y()) {
    MoveFrame({fitted.left, fitted.top});
  }
}

// Each edge is taken to the screen it lies on, so that a window stored on a second screen of
// another scale comes back there.
void WidgetPlacement::SetLeft(int left) {
  const QPoint pixel(left, ToScreenPoint(window_.pos(), Screen()).y());
  MoveFrame({FromScreenPoint(pixel).x(), window_.y()});
}

void WidgetPlacement::SetTop(int top) {
  const QPoint pixel(ToScreenPoint(window_.pos(), Screen()).x(), top);
  MoveFrame({window_.x(), FromScreenPoint(pixel).y()});
}

void WidgetPlacement::SetClientWidth(int width) {
  Resize({FromScreenLength(width, Screen().devicePixelRatio()), window_.height()});
}

void WidgetPlacement::SetClientHeight(int height) {
  Resize({window_.width(), FromScreenLength(height, Screen().devicePixelRatio())});
}

bool WidgetPlacement::IsOnAnyScreen(const WindowRect& rect) const {
  const QRect area(rect.left, rect.top, rect.width, rect.height);
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (ToScreenRect(screen->availableGeometry(), *screen).intersects(area)) return true;
  }
  return false;
}

// Before the window is mapped its frame is unknown, so move() alone would put the client area
// there; the frame position has the window manager put the frame there, whatever it draws.
void WidgetPlacement::MoveFrame(QPoint framePos) {
  InRestoreRectangle([&] {
    window_.move(framePos);
    if (QWindow* handle = window_.windowHandle()) {
      handle->setFramePosition(framePos);
      framePos_ = framePos;
    }
  });
}

// A resize sets the native window's geometry, which makes its position the client area's again;
// the frame position set before it is put back.
void WidgetPlacement::Resize(QSize clientSize) {
  InRestoreRectangle([&] {
    window_.resize(clientSize);
    QWindow* handle = window_.windowHandle();
    if (handle && framePos_) handle->setFramePosition(*framePos_);
  });
}

// Until the window is shown its state is only noted and the change goes to its normal rectangle,
// except for a window to open maximised, which keeps its start-up one to return to. Once shown, a
// maximised window's rectangle is the window system's, and Qt un-maximises a window that is moved
// or resized, so it is left alone; some platforms ignore a new rectangle for a minimised window,
// so it is applied between leaving and re-entering that state.
template <typename Change>
void WidgetPlacement::InRestoreRectangle(Change change) {
  if (!shown_) {
    if (notedState_ != 2) change();
    return;
  }
  const Qt::WindowStates states = window_.windowState();
  if (states & Qt::WindowMaximized) return;
  if (states & Qt::WindowMinimized) window_.setWindowState(states & ~Qt::WindowMinimized);
  change();
  if (states & Qt::WindowMinimized) window_.setWindowState(states);
}

}  // namespace swaptide
