#include "window_text.h"

namespace swaptide {

std::wstring WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window), L'\0');
  text.resize(GetWindowTextW(window, text.data(), int(text.size() + 1)));
  return text;
}

}  // namespace swaptide
