#include <unicode/uchar.h>

#include "text/lower_case.h"
#include "text/utf8.h"

namespace swaptide {

// Character by character, without the context rules of a full lower-casing (a final capital
// sigma becomes "σ"), so that a name gives the same title as on Windows.
std::string LowerCase(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<UChar32>(NextCodePoint(text, at));
    AppendUtf8(lower, static_cast<char32_t>(u_tolower(c)));
  }
  return lower;
}

}  // namespace swaptide
