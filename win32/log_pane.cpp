#include "win32/log_pane.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "system/ignore_result.h"
#include "win32/wall_seconds.h"
#include "win32/window_text.h"

namespace swaptide {

namespace {

constexpr UINT_PTR kSubclassId = 1;
// The pane's Fill, for ReplaceLogPaneText; the subclass procedure gets it as its data.
constexpr wchar_t kFillProperty[] = L"SwaptideLogPaneFill";
// Not 0, which the EDIT itself uses while the mouse drags a selection past its edge.
constexpr UINT_PTR kFillTimerId = 0x5354;
// A slice should take about this long, so that input never waits much longer. Under Wine each
// insertion costs some 45 ms however short, so a shorter slice would make the fill crawl.
constexpr double kSliceSeconds = 0.1;
constexpr size_t kFirstSliceBytes = 8 * 1024;
constexpr size_t kMinSliceBytes = 4 * 1024;
constexpr size_t kMaxSliceBytes = 4 * 1024 * 1024;

// The text still to go in, as the pass gave it (WTF-8, converted a slice at a time, so that a
// large pass costs the window no long conversion up front), and how much one slice takes on this
// machine, in bytes of that text.
struct Fill {
  std::string text;
  size_t next = 0;
  size_t sliceBytes = kFirstSliceBytes;
  // Where the last slice left the caret: elsewhere, the user has moved it.
  DWORD caret = 0;
};

// The end of the slice that starts at `from`: after the line end at or past `from + bytes`, so
// that no line, and no character, is cut.
size_t SliceEnd(std::string_view text, size_t from, size_t bytes) {
  if (text.size() - from <= bytes) return text.size();
  const size_t lineEnd = text.find('\n', from + bytes);
  return lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
}

// At least as many UTF-16 characters as the EDIT's text of `wtf8Text` has: a character never
// takes more of them than it takes bytes, and each line break may gain a CR.
size_t EditLengthBound(std::string_view wtf8Text) {
  return wtf8Text.size() + size_t(std::count(wtf8Text.begin(), wtf8Text.end(), '\n'));
}

// The horizontal offset of the view, in pixels: where the first visible line's start is drawn.
int ViewLeft(HWND pane, int firstLine) {
  const LRESULT lineStart = SendMessageW(pane, EM_LINEINDEX, WPARAM(firstLine), 0);
  return short(LOWORD(SendMessageW(pane, EM_POSFROMCHAR, WPARAM(lineStart), 0)));
}

// The metrics of the pane's font.
TEXTMETRICW FontMetrics(HWND pane) {
  TEXTMETRICW metrics{};
  const HDC dc = GetDC(pane);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(pane, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  return metrics;
}

int CharWidth(HWND pane) { return std::max(1, int(FontMetrics(pane).tmAveCharWidth)); }

// Adds the next slice at the end. The EDIT scrolls to where text goes in, and bringing it back
// costs more than the slice itself; so while the user leaves the pane alone its view follows the
// text in, and a selection or caret the user placed is put back with the view.
void AppendSlice(HWND pane, Fill& fill) {
  const double start = WallSeconds();
  const size_t end = SliceEnd(fill.text, fill.next, fill.sliceBytes);
  const std::wstring slice =
      EditText(std::string_view(fill.text).substr(fill.next, end - fill.next));

  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));
  const bool userMoved = selectionStart != fill.caret || selectionEnd != fill.caret;
  const int firstLine = userMoved ? int(SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
  const int left = userMoved ? ViewLeft(pane, firstLine) : 0;
  const int length = GetWindowTextLengthW(pane);
  SendMessageW(pane, EM_SETSEL, WPARAM(length), LPARAM(length));
  // Not undoable: undo is for what the user typed.
  SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(slice.c_str()));
  if (userMoved) {
    SendMessageW(pane, EM_SETSEL, selectionStart, selectionEnd);
    // Scrolling by characters is exact in the pane's fixed-pitch font.
    const int movedLines = firstLine - int(SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0));
    const int movedChars = (left - ViewLeft(pane, firstLine)) / CharWidth(pane);
    SendMessageW(pane, EM_LINESCROLL, WPARAM(-movedChars), LPARAM(movedLines));
  }
  SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&fill.caret), 0);

  fill.next = end;
  // The next slice sized to take about kSliceSeconds at the rate this one went in, changing by
  // at most half or double, so that one slice slowed by another program does not starve the
  // fill.
  const double seconds = std::max(WallSeconds() - start, 1e-4);
  const double ratio = std::clamp(kSliceSeconds / seconds, 0.5, 2.0);
  fill.sliceBytes = size_t(
      std::clamp(double(fill.sliceBytes) * ratio, double(kMinSliceBytes), double(kMaxSliceBytes)));
}

// A filled pane shows its start, as one given its text at once does, unless the user moved on.
void Finish(HWND pane, Fill& fill) {
  KillTimer(pane, kFillTimerId);
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));
  if (fill.next != 0 && selectionStart == fill.caret && selectionEnd == fill.caret) {
    SendMessageW(pane, EM_SETSEL, 0, 0);
    SendMessageW(pane, EM_SCROLLCARET, 0, 0);
  }
  fill.text = std::string();
  fill.next = 0;
}

LRESULT CALLBACK PaneProcedure(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
  Fill& fill = *reinterpret_cast<Fill*>(data);
  switch (message) {
    case WM_TIMER:
      if (wParam != kFillTimerId) break;
      // Timer messages come only when no input or other message waits.
      if (fill.next < fill.text.size()) AppendSlice(pane, fill);
      if (fill.next >= fill.text.size()) Finish(pane, fill);
      return 0;
    case WM_GETDLGCODE: {
      // Tab is left to the dialog manager, so it moves the focus on, and so is Escape; Return
      // breaks the line instead of pressing a default button.
      LRESULT code = DefSubclassProc(pane, message, wParam, lParam) & ~LRESULT(DLGC_WANTALLKEYS);
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_NCDESTROY:
      KillTimer(pane, kFillTimerId);
      RemoveWindowSubclass(pane, PaneProcedure, kSubclassId);
      RemovePropW(pane, kFillProperty);
      delete &fill;
      break;
  }
  return DefSubclassProc(pane, message, wParam, lParam);
}

// Gives the pane `first` as its text, in a buffer with room for `capacity` characters. The EDIT
// grows its buffer to just the size each insertion needs, copying the whole text every time; a
// buffer that fits the whole pass from the start makes every later slice an append in place.
void GiveBuffer(HWND pane, const std::wstring& first, size_t capacity) {
  capacity = std::max(capacity, first.size());
  const HLOCAL buffer = LocalAlloc(LMEM_MOVEABLE, (capacity + 1) * sizeof(wchar_t));
  auto* characters = buffer ? static_cast<wchar_t*>(LocalLock(buffer)) : nullptr;
  if (!characters) {
    // Without the memory for it, the pane grows its own buffer as the slices come.
    if (buffer) IgnoreResult(LocalFree(buffer));  // fails only for memory it never gave
    SetWindowTextW(pane, first.c_str());
    return;
  }
  first.copy(characters, first.size());
  characters[first.size()] = L'\0';
  LocalUnlock(buffer);
  // The buffer the pane had is the caller's to free once another replaces it.
  const auto previous = reinterpret_cast<HLOCAL>(SendMessageW(pane, EM_GETHANDLE, 0, 0));
  SendMessageW(pane, EM_SETHANDLE, reinterpret_cast<WPARAM>(buffer), 0);
  if (previous) IgnoreResult(LocalFree(previous));
}

Fill& FillOf(HWND pane) { return *static_cast<Fill*>(GetPropW(pane, kFillProperty)); }

}  // namespace

HWND CreateLogPane(HWND parent, int id, int left, int top, int width, int height) {
  const HWND pane = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
          ES_AUTOHSCROLL | ES_WANTRETURN,
      left, top, width, height, parent, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  if (!pane) return nullptr;
  // As much text as memory holds, not the 32,767 characters an EDIT takes by default.
  SendMessageW(pane, EM_SETLIMITTEXT, 0, 0);
  auto* fill = new Fill;
  SetPropW(pane, kFillProperty, fill);
  SetWindowSubclass(pane, PaneProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(fill));
  return pane;
}

void ReplaceLogPaneText(HWND pane, std::string_view wtf8Text) {
  Fill& fill = FillOf(pane);
  fill.text = wtf8Text;
  const size_t end = SliceEnd(fill.text, 0, kFirstSliceBytes);
  GiveBuffer(pane, EditText(std::string_view(fill.text).substr(0, end)), EditLengthBound(wtf8Text));
  fill.caret = 0;
  fill.next = end;
  if (fill.next < fill.text.size()) {
    SetTimer(pane, kFillTimerId, USER_TIMER_MINIMUM, nullptr);
  } else {
    Finish(pane, fill);
  }
}

void AppendLogPaneLine(HWND pane, std::string_view wtf8Line) {
  Fill& fill = FillOf(pane);
  if (fill.next != 0) {
    // Behind the slices still to come.
    fill.text += '\n';
    fill.text += wtf8Line;
    return;
  }
  const int length = GetWindowTextLengthW(pane);
  const std::wstring line = (length ? L"\r\n" : L"") + EditText(wtf8Line);
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));
  SendMessageW(pane, EM_SETSEL, WPARAM(length), LPARAM(length));
  SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessageW(pane, EM_SETSEL, selectionStart, selectionEnd);
}

PaneFrame LogPaneFrame(HWND pane) {
  RECT outer;
  GetWindowRect(pane, &outer);
  RECT text{};
  SendMessageW(pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  return {int((outer.right - outer.left) - (text.right - text.left)),
          int((outer.bottom - outer.top) - (text.bottom - text.top)),
          int(FontMetrics(pane).tmHeight)};
}

bool IsLogPaneFilling(HWND pane) { return FillOf(pane).next != 0; }

}  // namespace swaptide
