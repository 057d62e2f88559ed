/*
 * Decodes and encodes UTF-8 one code point at a time, and builds the whole-string conversions to
 * and from UTF-16 on those steps. Malformed input never stops a conversion: the decoder yields
 * U+FFFD and carries on from the position it left in `at`.
 */
#include "text/utf8.h"

namespace swaptide {
namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

// `at` must be below text.size() on entry, as the lead byte is read unchecked. That byte is
// consumed even when it is invalid, so callers' loops always advance.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int more;
  char32_t c;
  // The smallest second byte each lead allows rules out overlong forms and, after 0xED,
  // surrogates; 0xF4 is the last lead below U+110000.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacementCharacter;
  }
  for (int i = 0; i < more; ++i, low = 0x80, high = 0xBF) {
    if (at == text.size()) return kReplacementCharacter;
    const auto byte = static_cast<unsigned char>(text[at]);
    // `at` still points to the offending byte, so the next call reads it as a lead: C3 41 gives
    // U+FFFD, then "A".
    if (byte < low || byte > high) return kReplacementCharacter;
    // E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = c << 6 | (byte & 0x3F);
    ++at;
  }
  return c;
}

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += char(c);
  } else if (c < 0x800) {
    text += char(0xC0 | c >> 6);
    text += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += char(0xE0 | c >> 12);
    text += char(0x80 | (c >> 6 & 0x3F));
    text += char(0x80 | (c & 0x3F));
  } else {
    text += char(0xF0 | c >> 18);
    text += char(0x80 | (c >> 12 & 0x3F));
    text += char(0x80 | (c >> 6 & 0x3F));
    text += char(0x80 | (c & 0x3F));
  }
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCodePoint(text, at);
    if (c < 0x10000) {
      utf16 += char16_t(c);
    } else {
      // U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00.
      utf16 += char16_t(0xD800 + ((c - 0x10000) >> 10));
      utf16 += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return utf16;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextUtf16CodePoint(text, at);
    // AppendUtf8 itself would encode a lone surrogate as three bytes.
    AppendUtf8(utf8, IsSurrogate(c) ? kReplacementCharacter : c);
  }
  return utf8;
}

}  // namespace swaptide
