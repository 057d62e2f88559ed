#pragma once
// The received files' names: the search prefix and the renamed name, both on the name's bytes.

#include <string>
#include <string_view>

namespace swaptide {

// "H-000-<from>__-<from>_RSS_" with `from` filled in: what a received file's name begins with.
std::string SearchPrefix(std::string_view from);

// True when `name` begins with `prefix`, ASCII letters compared without case.
bool HasPrefixIgnoringAsciiCase(std::string_view name, std::string_view prefix);

// `name` with every occurrence of `from` replaced by `to`: case-sensitive, left to right,
// non-overlapping, inserted text not scanned again.
std::string RenamedName(std::string_view name, std::string_view from, std::string_view to);

}  // namespace swaptide
