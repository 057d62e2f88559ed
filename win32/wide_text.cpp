/*
 * Converts between UTF-8 and UTF-16 by filling a worst-case buffer once and trimming it to the
 * length reported.
 */
#include "wide_text.h"

#include <windows.h>

namespace swaptide {

std::wstring Utf16From(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::wstring text(utf8.size(), L'\0');
  // A UTF-8 byte never yields more than one UTF-16 unit: two bytes of "é" become one.
  text.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(),
                                  int(text.size())));
  return text;
}

std::string Utf8From(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  // A unit takes at most three bytes; a surrogate pair takes four for its two.
  std::string text(utf16.size() * 3, '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), text.data(),
                                  int(text.size()), nullptr, nullptr));
  return text;
}

}  // namespace swaptide
