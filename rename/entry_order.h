#pragma once
// The order a pass renames in: oldest first, then by name as the user's locale sorts it.

#include <cstddef>
#include <vector>

#include "rename/collation.h"
#include "rename/file_system.h"

namespace swaptide {

// Sorts `found` in place by time key, then by name in `collation`'s case-insensitive order, then
// by the exact name bytes, so no two distinct names tie. Every name begins with the same
// `sharedStart` ASCII bytes but for letter case; the collation leaves them out.
void SortByTimeThenName(std::vector<FoundEntry>& found, const Collation& collation,
                        std::size_t sharedStart);

}  // namespace swaptide
