/*
 * Converts to UTF-16, lowers the buffer in place with its length unchanged, and converts the
 * result back to UTF-8.
 */
#include <windows.h>

#include "text/lower_case.h"
#include "text/utf8.h"

namespace swaptide {

std::string LowerCase(std::string_view text) {
  std::u16string utf16 = Utf16FromUtf8(text);
  std::wstring lower(utf16.begin(), utf16.end());
  CharLowerBuffW(lower.data(), DWORD(lower.size()));
  return Utf8FromUtf16(std::u16string(lower.begin(), lower.end()));
}

}  // namespace swaptide
