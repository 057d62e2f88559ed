#include "window_placement.h"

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

}  // namespace

WindowPlacement Win32Placement::Placement() const {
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

void Win32Placement::SetLeft(int left) {
  const WindowPlacement now = Placement();
  Place(left, now.top, now.clientWidth, now.clientHeight);
}

void Win32Placement::SetTop(int top) {
  const WindowPlacement now = Placement();
  Place(now.left, top, now.clientWidth, now.clientHeight);
}

void Win32Placement::SetClientWidth(int width) {
  const WindowPlacement now = Placement();
  Place(now.left, now.top, width, now.clientHeight);
}

void Win32Placement::SetClientHeight(int height) {
  const WindowPlacement now = Placement();
  Place(now.left, now.top, now.clientWidth, height);
}

bool Win32Placement::IsOnAnyScreen(const WindowRect& rect) const {
  const RECT r{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
  return MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
}

// Shown through the placement, so that a state asked for by whoever started the program does not
// override the one restored.
void Win32Placement::Show() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window_, &placement);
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
  if (State() == 2) return;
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

// What the frame adds to the client area.
SIZE Win32Placement::FrameExtra() const {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace swaptide
