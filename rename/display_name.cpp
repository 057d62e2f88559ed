#include "rename/display_name.h"

#include <algorithm>

#include "text/utf8.h"

namespace swaptide {
namespace {

bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7f; }

// Control characters and the line and paragraph separators.
bool BreaksLogLine(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

void AppendEscaped(std::string& text, char32_t c) {
  switch (c) {
    case U'\n':
      text += "\\n";
      return;
    case U'\r':
      text += "\\r";
      return;
    case U'\t':
      text += "\\t";
      return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const int digits = c < 0x80 ? 2 : 4;
  text += c < 0x80 ? "\\x" : "\\u";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHex[c >> shift & 0xF];
}

}  // namespace

std::string DisplayName(std::string_view name) {
  std::string text;
  AppendDisplayName(text, name);
  return text;
}

void AppendDisplayName(std::string& text, std::string_view name) {
  // Received files have plain ASCII names: they need neither decoding nor a look for controls.
  if (std::all_of(name.begin(), name.end(), IsPrintableAscii)) {
    text += name;
    return;
  }
  for (std::size_t at = 0; at < name.size();) {
    const char32_t c = NextCodePoint(name, at);
    if (BreaksLogLine(c)) {
      AppendEscaped(text, c);
    } else {
      AppendUtf8(text, c);
    }
  }
}

}  // namespace swaptide
