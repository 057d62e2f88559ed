#include "win32/static_label.h"

#include "win32/text_extent.h"

namespace swaptide {

HWND CreateStaticLabel(HWND parent, POINT at, HFONT font, const wchar_t* caption) {
  const SIZE size = TextExtent(font, caption);
  const HWND label = CreateWindowExW(0, L"STATIC", caption, WS_CHILD | WS_VISIBLE | SS_LEFT, at.x,
                                     at.y, size.cx, size.cy, parent, nullptr, nullptr, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return label;
}

}  // namespace swaptide
