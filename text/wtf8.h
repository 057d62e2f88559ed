#pragma once
// Windows names as the core holds them: WTF-8, the UTF-8 form that also carries the unpaired
// surrogates a Windows name may contain, so every name comes back exactly as it was.

#include <string>
#include <string_view>

namespace swaptide {

// `text` (UTF-16, unpaired surrogates allowed) as WTF-8: a surrogate pair becomes one four-byte
// sequence, an unpaired surrogate the three bytes its code point would have.
std::string Wtf8FromUtf16(std::wstring_view text);

// The inverse of Wtf8FromUtf16. A byte that begins no valid sequence becomes U+FFFD.
std::wstring Utf16FromWtf8(std::string_view bytes);

}  // namespace swaptide
