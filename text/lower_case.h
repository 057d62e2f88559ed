#pragma once
// Text in lower case, for people to read (titles), where case folding is for comparisons.

#include <string>
#include <string_view>

namespace swaptide {

// The UTF-8 `text` with every character replaced by its simple lower-case mapping, one character
// for one as Windows lowers text ("Ä" gives "ä"; "ς", "ſ" and "ß" stay as they are, where folding
// would give "σ", "s" and "ß"); what is not UTF-8 becomes U+FFFD.
std::string LowerCase(std::string_view text);

}  // namespace swaptide
