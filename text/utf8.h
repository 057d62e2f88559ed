#pragma once
// UTF-8 and UTF-16 by hand: the core takes names and texts as UTF-8 bytes on every platform, and
// the registry keeps strings as UTF-16.

#include <cstddef>
#include <string>
#include <string_view>

namespace swaptide {

constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The code point that begins at `text[at]`, moving `at` past it. A sequence that is not UTF-8
// (a stray byte, a cut-off or overlong sequence, a surrogate) gives U+FFFD and moves past its
// longest valid-looking start, so one bad byte never swallows the good ones after it.
char32_t NextCodePoint(std::string_view text, std::size_t& at);

// Appends `c` to `text` encoded as UTF-8.
void AppendUtf8(std::string& text, char32_t c);

// The code point that begins at `text[at]` in UTF-16 (char16_t, or Windows' wchar_t), moving `at`
// past it: a surrogate pair gives the code point it encodes, an unpaired surrogate itself.
template <typename Unit>
char32_t NextUtf16CodePoint(std::basic_string_view<Unit> text, std::size_t& at) {
  const char32_t c = char32_t(text[at++]);
  if (c >= 0xD800 && c <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
    return 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[at++]) - 0xDC00);
  }
  return c;
}

// `text` in UTF-16; what is not UTF-8 becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// `text` in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace swaptide
