#pragma once
// Letter case folded away, for the comparisons that ignore it.

#include <string>
#include <string_view>

namespace swaptide {

// The UTF-8 `text` with every character replaced by its simple Unicode case folding ("Ä" and
// "ä" give "ä", "ß" stays "ß"); what is not UTF-8 becomes U+FFFD.
std::string FoldCase(std::string_view text);

}  // namespace swaptide
