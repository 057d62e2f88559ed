#include "static_label.h"

#include <cwchar>

namespace swaptide {

HWND CreateStaticLabel(HWND parent, POINT at, HFONT font, const wchar_t* caption) {
  SIZE size{};
  const HDC dc = GetDC(parent);
  const HGDIOBJ previous = SelectObject(dc, font);
  GetTextExtentPoint32W(dc, caption, int(std::wcslen(caption)), &size);
  SelectObject(dc, previous);
  ReleaseDC(parent, dc);
  const HWND label = CreateWindowExW(0, L"STATIC", caption, WS_CHILD | WS_VISIBLE | SS_LEFT, at.x,
                                     at.y, size.cx, size.cy, parent, nullptr, nullptr, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return label;
}

}  // namespace swaptide
