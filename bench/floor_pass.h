#pragma once
// The bare system-call loop that any rename pass has to make; the other contenders are
// measured as ratios to it.

#include <string>
#include <string_view>

namespace swaptide::bench {

// Opens `dir`, reads it once, stats each entry that begins with the rapid-scan prefix of `from`
// (ASCII case ignored), sorts them by mtime then name bytes, and renames each one to its name
// with every `from` replaced by `to`, never replacing an existing entry. Nothing else.
void FloorPass(const std::string& dir, std::string_view from, std::string_view to);

}  // namespace swaptide::bench
