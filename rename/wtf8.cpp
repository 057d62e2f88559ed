/*
 * Converts between Windows' UTF-16 and WTF-8, which is UTF-8 extended so that an unpaired
 * surrogate is written as three bytes. Going out, Wtf8FromUtf16 joins surrogate pairs and
 * AppendWtf8 writes each code point; coming back, Utf16FromWtf8 decodes with DecodeAt and splits
 * code points above 0xFFFF again. A name with a lone surrogate therefore survives the round trip,
 * while malformed bytes become U+FFFD.
 */
#include "wtf8.h"

namespace swaptide {
namespace {

static_assert(sizeof(wchar_t) == 2, "Windows' wide characters are UTF-16 code units");

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendWtf8(std::string& bytes, char32_t c) {
  if (c < 0x80) {
    bytes += char(c);
  } else if (c < 0x800) {
    bytes += char(0xC0 | c >> 6);
    bytes += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += char(0xE0 | c >> 12);
    bytes += char(0x80 | (c >> 6 & 0x3F));
    bytes += char(0x80 | (c & 0x3F));
  } else {
    bytes += char(0xF0 | c >> 18);
    bytes += char(0x80 | (c >> 12 & 0x3F));
    bytes += char(0x80 | (c >> 6 & 0x3F));
    bytes += char(0x80 | (c & 0x3F));
  }
}

// The code point of the sequence at `bytes[i]` and its length; length 0 when it is not one.
struct Decoded {
  char32_t c;
  std::size_t length;
};

Decoded DecodeAt(std::string_view bytes, std::size_t i) {
  const unsigned char lead = bytes[i];
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return {0, 0};
  }
  // A sequence cut off by the end of the text is rejected before its missing bytes are read.
  if (bytes.size() - i < length) return {0, 0};
  // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so 0xE2 contributes 2.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = bytes[i + k];
    if ((next & 0xC0) != 0x80) return {0, 0};
    c = c << 6 | (next & 0x3F);
  }
  // Overlong forms spell a character a second way; they are no name's bytes.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10FFFF) return {0, 0};
  return {c, length};
}

}  // namespace

std::string Wtf8FromUtf16(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the ++i steps over the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
    }
    AppendWtf8(bytes, c);
  }
  return bytes;
}

std::wstring Utf16FromWtf8(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Decoded decoded = DecodeAt(bytes, i);
    if (decoded.length == 0) {
      // One bad byte costs one U+FFFD and decoding resumes at the next, so a valid character right
      // after it is kept.
      text += wchar_t(0xFFFD);
      ++i;
      continue;
    }
    if (decoded.c >= 0x10000) {
      text += wchar_t(0xD800 + ((decoded.c - 0x10000) >> 10));
      text += wchar_t(0xDC00 + ((decoded.c - 0x10000) & 0x3FF));
    } else {
      text += wchar_t(decoded.c);
    }
    i += decoded.length;
  }
  return text;
}

}  // namespace swaptide
