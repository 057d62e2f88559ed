#include "text/wtf8.h"

#include "text/utf8.h"

namespace swaptide {
namespace {

static_assert(sizeof(wchar_t) == 2, "Windows' wide characters are UTF-16 code units");

// The three bytes of a lone surrogate at `bytes[at]` (0xED 0xA0..0xBF 0x80..0xBF), which UTF-8
// itself refuses.
bool IsSurrogateAt(std::string_view bytes, std::size_t at) {
  return bytes.size() - at >= 3 && static_cast<unsigned char>(bytes[at]) == 0xED &&
         (static_cast<unsigned char>(bytes[at + 1]) & 0xE0) == 0xA0 &&
         (static_cast<unsigned char>(bytes[at + 2]) & 0xC0) == 0x80;
}

}  // namespace

std::string Wtf8FromUtf16(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  // A surrogate left alone gets the three bytes its code point would have.
  for (std::size_t at = 0; at < text.size();) AppendUtf8(bytes, NextUtf16CodePoint(text, at));
  return bytes;
}

std::wstring Utf16FromWtf8(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  // Between lone surrogates the bytes are UTF-8; a surrogate's lead byte 0xED never continues a
  // sequence, so no cut splits one.
  std::size_t start = 0;
  const auto appendUtf8Before = [&](std::size_t end) {
    const std::u16string part = Utf16FromUtf8(bytes.substr(start, end - start));
    text.append(part.begin(), part.end());
  };
  for (std::size_t at = 0; at < bytes.size();) {
    if (!IsSurrogateAt(bytes, at)) {
      ++at;
      continue;
    }
    appendUtf8Before(at);
    text += wchar_t(0xD000 | (bytes[at + 1] & 0x3F) << 6 | (bytes[at + 2] & 0x3F));
    at += 3;
    start = at;
  }
  appendUtf8Before(bytes.size());
  return text;
}

}  // namespace swaptide
