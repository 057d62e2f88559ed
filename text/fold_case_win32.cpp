#include <windows.h>

#include "text/fold_case.h"
#include "text/utf8.h"

namespace swaptide {

std::string FoldCase(std::string_view text) {
  // Windows has no case folding of its own; simple lower-casing in the invariant locale differs
  // from it only for a handful of letters (final sigma, micro sign, long s, Cherokee).
  const std::u16string utf16 = Utf16FromUtf8(text);
  const std::wstring source(utf16.begin(), utf16.end());
  std::wstring lower(source.size(), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, source.data(), int(source.size()),
                lower.data(), int(lower.size()), nullptr, nullptr, 0);
  return Utf8FromUtf16(std::u16string(lower.begin(), lower.end()));
}

}  // namespace swaptide
