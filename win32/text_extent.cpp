#include "win32/text_extent.h"

namespace swaptide {

SIZE TextExtent(HFONT font, std::wstring_view text) {
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(screen, font);
  SIZE size{};
  GetTextExtentPoint32W(screen, text.data(), int(text.size()), &size);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return size;
}

}  // namespace swaptide
