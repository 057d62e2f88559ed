#include "log_pane.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace swaptide {

namespace {

constexpr wchar_t kClassName[] = L"SwaptideLogPane";
// Pixels between the pane's left edge and its text.
constexpr int kTextMargin = 2;
constexpr int kLinesPerWheelNotch = 3;

class Pane {
 public:
  explicit Pane(HWND handle) : handle_(handle), dc_(GetDC(handle)) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void SetFont(HFONT font);
  void SetText(std::wstring_view text);
  size_t TextLength() const;
  size_t CopyText(wchar_t* buffer, size_t capacity) const;

  void Paint();
  int CharWidth(wchar_t c);
  int Width(std::wstring_view text);
  int VisibleLines() const;
  int ClientWidth() const;
  void UpdateScrollBars();
  void ScrollTo(ptrdiff_t topLine, int leftPixel);
  void Scroll(int bar, WORD request);
  void PlaceCaret();
  void ShowCaretLine();
  void MoveCaret(size_t line, size_t column);
  void CaretFromPoint(int x, int y);
  void KeyDown(WPARAM key);
  void Char(wchar_t c);
  void LineEdited(size_t line);

  const HWND handle_;
  // CS_OWNDC: the pane's font stays selected between messages.
  const HDC dc_;
  HFONT font_ = nullptr;
  int lineHeight_ = 13;
  std::vector<int> charWidths_ = std::vector<int>(0x10000, -1);
  std::vector<std::wstring> lines_{std::wstring()};
  int widestLine_ = 0;
  size_t caretLine_ = 0;
  size_t caretColumn_ = 0;
  size_t topLine_ = 0;
  int leftPixel_ = 0;
  int wheelDelta_ = 0;
};

LRESULT Pane::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      if (lParam) InvalidateRect(handle_, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT:
      SetText(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
      return TRUE;
    case WM_GETTEXTLENGTH:
      return LRESULT(TextLength());
    case WM_GETTEXT:
      return LRESULT(CopyText(reinterpret_cast<wchar_t*>(lParam), size_t(wParam)));
    case WM_GETDLGCODE: {
      // Return breaks the line here instead of pressing a default button; Tab is not ours.
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      const bool isReturn = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (isReturn ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SIZE:
      UpdateScrollBars();
      ScrollTo(ptrdiff_t(topLine_), leftPixel_);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      wheelDelta_ += GET_WHEEL_DELTA_WPARAM(wParam);
      ScrollTo(ptrdiff_t(topLine_) - wheelDelta_ / WHEEL_DELTA * kLinesPerWheelNotch, leftPixel_);
      wheelDelta_ %= WHEEL_DELTA;
      return 0;
    case WM_SETFOCUS:
      CreateCaret(handle_, nullptr, 1, lineHeight_);
      PlaceCaret();
      ShowCaret(handle_);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(handle_);
      CaretFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_KEYDOWN:
      KeyDown(wParam);
      return 0;
    case WM_CHAR:
      Char(wchar_t(wParam));
      return 0;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void Pane::SetFont(HFONT font) {
  font_ = font;
  SelectObject(dc_, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics;
  GetTextMetricsW(dc_, &metrics);
  lineHeight_ = metrics.tmHeight;
  std::fill(charWidths_.begin(), charWidths_.end(), -1);
  widestLine_ = 0;
  for (const std::wstring& line : lines_) widestLine_ = std::max(widestLine_, Width(line));
  UpdateScrollBars();
}

void Pane::SetText(std::wstring_view text) {
  lines_.clear();
  lines_.reserve(size_t(std::count(text.begin(), text.end(), L'\n')) + 1);
  widestLine_ = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(L'\n', start);
    std::wstring_view line = text.substr(start, end == text.npos ? text.npos : end - start);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    widestLine_ = std::max(widestLine_, Width(line));
    if (end == text.npos) break;
    start = end + 1;
  }
  caretLine_ = caretColumn_ = 0;
  topLine_ = 0;
  leftPixel_ = 0;
  UpdateScrollBars();
  PlaceCaret();
  InvalidateRect(handle_, nullptr, TRUE);
}

size_t Pane::TextLength() const {
  size_t length = 2 * (lines_.size() - 1);
  for (const std::wstring& line : lines_) length += line.size();
  return length;
}

size_t Pane::CopyText(wchar_t* buffer, size_t capacity) const {
  if (!buffer || capacity == 0) return 0;
  size_t copied = 0;
  const auto append = [&](std::wstring_view part) {
    const size_t n = std::min(part.size(), capacity - 1 - copied);
    std::copy_n(part.data(), n, buffer + copied);
    copied += n;
  };
  for (size_t i = 0; i < lines_.size() && copied < capacity - 1; ++i) {
    if (i > 0) append(L"\r\n");
    append(lines_[i]);
  }
  buffer[copied] = L'\0';
  return copied;
}

void Pane::Paint() {
  PAINTSTRUCT paint;
  BeginPaint(handle_, &paint);
  FillRect(paint.hdc, &paint.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  SetTextColor(paint.hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(paint.hdc, TRANSPARENT);
  const size_t first = topLine_ + size_t(paint.rcPaint.top / lineHeight_);
  const size_t last =
      std::min(lines_.size(), topLine_ + size_t(paint.rcPaint.bottom / lineHeight_) + 1);
  for (size_t i = first; i < last; ++i) {
    const std::wstring& line = lines_[i];
    TextOutW(paint.hdc, kTextMargin - leftPixel_, int(i - topLine_) * lineHeight_, line.data(),
             int(line.size()));
  }
  EndPaint(handle_, &paint);
}

int Pane::CharWidth(wchar_t c) {
  int& width = charWidths_[c];
  if (width < 0 && !GetCharWidth32W(dc_, c, c, &width)) width = 0;
  return width;
}

int Pane::Width(std::wstring_view text) {
  int width = 0;
  for (wchar_t c : text) width += CharWidth(c);
  return width;
}

int Pane::VisibleLines() const {
  RECT client;
  GetClientRect(handle_, &client);
  return std::max(1, int(client.bottom / lineHeight_));
}

int Pane::ClientWidth() const {
  RECT client;
  GetClientRect(handle_, &client);
  return client.right;
}

// The bars stay visible, disabled while everything fits.
void Pane::UpdateScrollBars() {
  const auto set = [this](int bar, int last, int page, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMax = last;
    info.nPage = UINT(page);
    info.nPos = position;
    SetScrollInfo(handle_, bar, &info, TRUE);
  };
  set(SB_VERT, int(lines_.size()) - 1, VisibleLines(), int(topLine_));
  set(SB_HORZ, widestLine_ + 2 * kTextMargin - 1, ClientWidth(), leftPixel_);
}

void Pane::ScrollTo(ptrdiff_t topLine, int leftPixel) {
  const ptrdiff_t lastTop = std::max<ptrdiff_t>(0, ptrdiff_t(lines_.size()) - VisibleLines());
  const int lastLeft = std::max(0, widestLine_ + 2 * kTextMargin - ClientWidth());
  topLine = std::clamp<ptrdiff_t>(topLine, 0, lastTop);
  leftPixel = std::clamp(leftPixel, 0, lastLeft);
  if (size_t(topLine) == topLine_ && leftPixel == leftPixel_) return;
  topLine_ = size_t(topLine);
  leftPixel_ = leftPixel;
  SetScrollPos(handle_, SB_VERT, int(topLine_), TRUE);
  SetScrollPos(handle_, SB_HORZ, leftPixel_, TRUE);
  InvalidateRect(handle_, nullptr, TRUE);
  PlaceCaret();
}

void Pane::Scroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(handle_, bar, &info);
  const int line = bar == SB_VERT ? 1 : CharWidth(L'0');
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= int(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += int(info.nPage);
      break;
    case SB_THUMBTRACK:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  if (bar == SB_VERT) {
    ScrollTo(position, leftPixel_);
  } else {
    ScrollTo(ptrdiff_t(topLine_), position);
  }
}

void Pane::PlaceCaret() {
  if (GetFocus() != handle_) return;
  const std::wstring_view line = lines_[caretLine_];
  SetCaretPos(kTextMargin - leftPixel_ + Width(line.substr(0, caretColumn_)),
              (int(caretLine_) - int(topLine_)) * lineHeight_);
}

// Scrolls so that the caret is in view.
void Pane::ShowCaretLine() {
  ptrdiff_t top = ptrdiff_t(topLine_);
  const ptrdiff_t visible = VisibleLines();
  if (ptrdiff_t(caretLine_) < top) top = ptrdiff_t(caretLine_);
  if (ptrdiff_t(caretLine_) >= top + visible) top = ptrdiff_t(caretLine_) - visible + 1;
  const int x = Width(std::wstring_view(lines_[caretLine_]).substr(0, caretColumn_));
  const int width = ClientWidth() - 2 * kTextMargin;
  int left = leftPixel_;
  if (x < left || x > left + width) left = x - width * 2 / 3;
  ScrollTo(top, left);
  PlaceCaret();
}

void Pane::MoveCaret(size_t line, size_t column) {
  caretLine_ = std::min(line, lines_.size() - 1);
  caretColumn_ = std::min(column, lines_[caretLine_].size());
  ShowCaretLine();
}

void Pane::CaretFromPoint(int x, int y) {
  const size_t line = std::min(lines_.size() - 1, topLine_ + size_t(std::max(0, y) / lineHeight_));
  const std::wstring& text = lines_[line];
  int left = kTextMargin - leftPixel_;
  size_t column = 0;
  // The boundary nearest to the click.
  while (column < text.size() && left + CharWidth(text[column]) / 2 < x) {
    left += CharWidth(text[column++]);
  }
  MoveCaret(line, column);
}

void Pane::KeyDown(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const size_t length = lines_[caretLine_].size();
  const size_t last = lines_.size() - 1;
  const size_t page = size_t(VisibleLines());
  switch (key) {
    case VK_LEFT:
      if (caretColumn_ > 0) {
        MoveCaret(caretLine_, caretColumn_ - 1);
      } else if (caretLine_ > 0) {
        MoveCaret(caretLine_ - 1, lines_[caretLine_ - 1].size());
      }
      break;
    case VK_RIGHT:
      if (caretColumn_ < length) {
        MoveCaret(caretLine_, caretColumn_ + 1);
      } else if (caretLine_ < last) {
        MoveCaret(caretLine_ + 1, 0);
      }
      break;
    case VK_UP:
      MoveCaret(caretLine_ > 0 ? caretLine_ - 1 : 0, caretColumn_);
      break;
    case VK_DOWN:
      MoveCaret(caretLine_ + 1, caretColumn_);
      break;
    case VK_PRIOR:
      MoveCaret(caretLine_ > page ? caretLine_ - page : 0, caretColumn_);
      break;
    case VK_NEXT:
      MoveCaret(caretLine_ + page, caretColumn_);
      break;
    case VK_HOME:
      MoveCaret(control ? 0 : caretLine_, 0);
      break;
    case VK_END:
      MoveCaret(control ? last : caretLine_, control ? lines_[last].size() : length);
      break;
    case VK_DELETE:
      if (caretColumn_ < length) {
        lines_[caretLine_].erase(caretColumn_, 1);
      } else if (caretLine_ < last) {
        lines_[caretLine_] += lines_[caretLine_ + 1];
        lines_.erase(lines_.begin() + ptrdiff_t(caretLine_) + 1);
      }
      LineEdited(caretLine_);
      break;
  }
}

void Pane::Char(wchar_t c) {
  std::wstring& line = lines_[caretLine_];
  if (c == L'\r') {
    lines_.insert(lines_.begin() + ptrdiff_t(caretLine_) + 1, line.substr(caretColumn_));
    lines_[caretLine_].resize(caretColumn_);
    caretLine_++;
    caretColumn_ = 0;
  } else if (c == L'\b') {
    if (caretColumn_ > 0) {
      line.erase(--caretColumn_, 1);
    } else if (caretLine_ > 0) {
      caretColumn_ = lines_[caretLine_ - 1].size();
      lines_[caretLine_ - 1] += line;
      lines_.erase(lines_.begin() + ptrdiff_t(caretLine_--));
    }
  } else if (c >= L' ' && c != 0x7F) {
    line.insert(caretColumn_++, 1, c);
  } else {
    return;
  }
  LineEdited(caretLine_);
}

void Pane::LineEdited(size_t line) {
  widestLine_ = std::max(widestLine_, Width(lines_[line]));
  UpdateScrollBars();
  InvalidateRect(handle_, nullptr, TRUE);
  ShowCaretLine();
}

LRESULT CALLBACK PaneProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* pane = reinterpret_cast<Pane*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    pane = new Pane(handle);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane));
  }
  if (!pane) return DefWindowProcW(handle, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    delete pane;
    return DefWindowProcW(handle, message, wParam, lParam);
  }
  return pane->Handle(message, wParam, lParam);
}

void RegisterPaneClass() {
  static const bool registered = [] {
    WNDCLASSEXW paneClass{};
    paneClass.cbSize = sizeof paneClass;
    paneClass.style = CS_OWNDC | CS_DBLCLKS;
    paneClass.lpfnWndProc = PaneProcedure;
    paneClass.hInstance = GetModuleHandleW(nullptr);
    paneClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    paneClass.lpszClassName = kClassName;
    return RegisterClassExW(&paneClass) != 0;
  }();
  (void)registered;
}

}  // namespace

HWND CreateLogPane(HWND parent, int id, int left, int top, int width, int height) {
  RegisterPaneClass();
  return CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, left, top,
                         width, height, parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace swaptide
