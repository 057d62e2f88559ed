#pragma once
// The order a pass renames in: oldest first, then by name as the user's locale sorts it.

#include <cstddef>
#include <string>
#include <vector>

#include "collation.h"
#include "file_system.h"

namespace swaptide {

// One entry of the working list, with its collation key worked out once.
struct ListedEntry {
  FoundEntry found;
  std::string nameKey;  // the name as shown, in the locale's case-insensitive collation
};

// Negative, zero or positive as `a` sorts before, with or after `b`: by time key, then by the
// collation key, then by the exact name bytes, so no two distinct names compare equal.
int CompareByTimeThenName(const ListedEntry& a, const ListedEntry& b);

// `found` as the working list, sorted with CompareByTimeThenName under `collation`. Every name
// begins with the same `sharedStart` ASCII bytes but for letter case; the keys leave them out.
std::vector<ListedEntry> SortByTimeThenName(std::vector<FoundEntry> found,
                                            const Collation& collation, std::size_t sharedStart);

}  // namespace swaptide
