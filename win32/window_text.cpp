#include "win32/window_text.h"

#include "text/wtf8.h"

namespace swaptide {

std::wstring WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window), L'\0');
  // The extra one counts the terminator, which lands on the string's own; the reported length may
  // exceed the text copied, hence the trim.
  text.resize(GetWindowTextW(window, text.data(), int(text.size() + 1)));
  return text;
}

std::wstring EditText(std::string_view wtf8Text) {
  const std::wstring lines = Utf16FromWtf8(wtf8Text);
  std::wstring text;
  text.reserve(lines.size() + lines.size() / 32);
  for (size_t i = 0; i < lines.size(); ++i) {
    // "a\nb" becomes "a\r\nb", while "a\r\nb" passes unchanged.
    if (lines[i] == L'\n' && (i == 0 || lines[i - 1] != L'\r')) text += L'\r';
    text += lines[i];
  }
  return text;
}

}  // namespace swaptide
