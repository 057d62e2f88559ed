/*
 * Folds one code point at a time, from NextCodePoint through u_foldCase to AppendUtf8; the
 * reserved size is only an estimate.
 */
#include <unicode/uchar.h>

#include "text/fold_case.h"
#include "text/utf8.h"

namespace swaptide {

std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<UChar32>(NextCodePoint(text, at));
    AppendUtf8(folded, static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
  }
  return folded;
}

}  // namespace swaptide
