#include "win32/window_placement.h"

#include "app/work_area.h"
#include "win32/system_dpi.h"

namespace swaptide {

namespace {

// The offset of workspace coordinates (what GetWindowPlacement speaks) from screen coordinates:
// the space a taskbar at the top or left of the window's monitor takes.
POINT WorkspaceOrigin(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
}

int ToStored(int pixels) { return MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, SystemDpi()); }

int ToScreen(int stored) { return MulDiv(stored, SystemDpi(), USER_DEFAULT_SCREEN_DPI); }

// Whether some monitor's work area holds the whole height of `strip` and part of its width.
bool IsStripOnAMonitor(const RECT& strip) {
  struct Search {
    RECT strip;
    bool found;
  } search{strip, false};
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(data);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(monitor, &info);
        const RECT& work = info.rcWork;
        search.found = search.strip.top >= work.top && search.strip.bottom <= work.bottom &&
                       search.strip.left < work.right && search.strip.right > work.left;
        return !search.found;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The work area of the monitor that holds most of `rect`.
RECT WorkAreaOf(const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

}  // namespace

Win32Placement::Win32Placement(HWND window) : window_(window), startupRect_(NormalRect()) {}

WindowPlacement Win32Placement::Placement() const {
  const WindowPlacement screen = ScreenPlacement();
  return {screen.state,
          ToStored(screen.left),
          ToStored(screen.top),
          ToStored(screen.width),
          ToStored(screen.height),
          ToStored(screen.clientWidth),
          ToStored(screen.clientHeight)};
}

WindowPlacement Win32Placement::ScreenPlacement() const {
  const int state = State();
  if (IsIconic(window_)) {
    const RECT normal = NormalRect();
    const SIZE extra = FrameExtra();
    const int width = normal.right - normal.left;
    const int height = normal.bottom - normal.top;
    return {state, normal.left, normal.top, width, height, width - extra.cx, height - extra.cy};
  }
  RECT frame;
  RECT client;
  GetWindowRect(window_, &frame);
  GetClientRect(window_, &client);
  return {state,        frame.left,   frame.top, frame.right - frame.left, frame.bottom - frame.top,
          client.right, client.bottom};
}

void Win32Placement::SetState(int state) {
  if (!shown_) {
    notedState_ = state;
    return;
  }
  ShowWindow(window_, state == 1 ? SW_MINIMIZE : state == 2 ? SW_MAXIMIZE : SW_RESTORE);
}

// A value equal to the one the window reports is left alone: taken to the screen's scale and
// back, it could move the window by a pixel.
void Win32Placement::SetLeft(int left) {
  if (left == Placement().left) return;
  const WindowPlacement now = ScreenPlacement();
  Place(ToScreen(left), now.top, now.clientWidth, now.clientHeight);
}

void Win32Placement::SetTop(int top) {
  if (top == Placement().top) return;
  const WindowPlacement now = ScreenPlacement();
  Place(now.left, ToScreen(top), now.clientWidth, now.clientHeight);
}

void Win32Placement::SetClientWidth(int width) {
  if (width == Placement().clientWidth) return;
  const WindowPlacement now = ScreenPlacement();
  Place(now.left, now.top, ToScreen(width), now.clientHeight);
}

void Win32Placement::SetClientHeight(int height) {
  if (height == Placement().clientHeight) return;
  const WindowPlacement now = ScreenPlacement();
  Place(now.left, now.top, now.clientWidth, ToScreen(height));
}

// On a screen where the user can grab the window: its caption bar lies in a monitor's work area.
// `rect` is the frame's position with the client area's size.
bool Win32Placement::IsOnAnyScreen(const WindowRect& rect) const {
  const RECT frame = FrameAround();
  const int left = ToScreen(rect.left);
  const int top = ToScreen(rect.top);
  // The caption lies between the frame's top border and the client area.
  const int captionBottom = top - frame.top;
  const RECT strip{left - frame.left, captionBottom - GetSystemMetrics(SM_CYCAPTION),
                   left - frame.left + ToScreen(rect.width), captionBottom};
  return IsStripOnAMonitor(strip);
}

// Shown through the placement, so that a state asked for by whoever started the program does not
// override the one restored. A window that opens maximised does so on the monitor of the stored
// rectangle, but returns to its start-up rectangle (moved onto that monitor, if it is another):
// the stored one is the maximised window's own and would fill the screen.
void Win32Placement::Show() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window_, &placement);
  const POINT origin = WorkspaceOrigin(window_);
  if (notedState_ == 2) {
    RECT stored = placement.rcNormalPosition;
    OffsetRect(&stored, origin.x, origin.y);
    const RECT to = WorkAreaOf(stored);
    const RECT from = WorkAreaOf(startupRect_);
    RECT normal = startupRect_;
    OffsetRect(&normal, to.left - from.left - origin.x, to.top - from.top - origin.y);
    placement.rcNormalPosition = normal;
  }
  // Whatever was stored and whatever the scale, the frame opens inside the work area of its
  // monitor: its caption and close button in reach.
  RECT normal = placement.rcNormalPosition;
  OffsetRect(&normal, origin.x, origin.y);
  const RECT work = WorkAreaOf(normal);
  const WindowRect fitted =
      FittedFrame({normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top},
                  {work.left, work.top, work.right - work.left, work.bottom - work.top});
  placement.rcNormalPosition = {fitted.left - origin.x, fitted.top - origin.y,
                                fitted.left - origin.x + fitted.width,
                                fitted.top - origin.y + fitted.height};
  placement.showCmd = notedState_ == 1   ? SW_SHOWMINIMIZED
                      : notedState_ == 2 ? SW_SHOWMAXIMIZED
                                         : SW_SHOWNORMAL;
  shown_ = true;
  SetWindowPlacement(window_, &placement);
}

int Win32Placement::State() const {
  if (!shown_) return notedState_;
  return IsIconic(window_) ? 1 : IsZoomed(window_) ? 2 : 0;
}

RECT Win32Placement::NormalRect() const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window_, &placement);
  const POINT origin = WorkspaceOrigin(window_);
  RECT r = placement.rcNormalPosition;
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

void Win32Placement::Place(int left, int top, int clientWidth, int clientHeight) {
  if (shown_ && IsZoomed(window_)) return;
  const SIZE extra = FrameExtra();
  if (!IsIconic(window_)) {
    SetWindowPos(window_, nullptr, left, top, clientWidth + extra.cx, clientHeight + extra.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // A minimised window keeps the rectangle it returns to in its placement.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window_, &placement);
  const POINT origin = WorkspaceOrigin(window_);
  placement.rcNormalPosition = {left - origin.x, top - origin.y,
                                left - origin.x + clientWidth + extra.cx,
                                top - origin.y + clientHeight + extra.cy};
  placement.showCmd = SW_SHOWMINNOACTIVE;
  SetWindowPlacement(window_, &placement);
}

RECT Win32Placement::FrameAround() const {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
  return r;
}

SIZE Win32Placement::FrameExtra() const {
  const RECT r = FrameAround();
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace swaptide
