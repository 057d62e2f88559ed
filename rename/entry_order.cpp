#include "entry_order.h"

#include <algorithm>

#include "display_name.h"

namespace swaptide {

int CompareByTimeThenName(const ListedEntry& a, const ListedEntry& b) {
  // Compared, not subtracted: the difference of two 32-bit keys can overflow.
  if (a.found.timeKey != b.found.timeKey) return a.found.timeKey < b.found.timeKey ? -1 : 1;
  if (const int byCollation = a.nameKey.compare(b.nameKey)) return byCollation < 0 ? -1 : 1;
  if (const int byBytes = a.found.name.compare(b.found.name)) return byBytes < 0 ? -1 : 1;
  return 0;
}

std::vector<ListedEntry> SortByTimeThenName(std::vector<FoundEntry> found,
                                            const Collation& collation, std::size_t sharedStart) {
  std::vector<ListedEntry> list;
  list.reserve(found.size());
  for (FoundEntry& entry : found) {
    // One key per entry: a locale-aware compare per comparison would cost n log n collations. A
    // start that is the same in every name weighs the same in every key and cannot decide the
    // order, yet it can be half of what the key costs to make.
    std::string key =
        collation.SortKey(DisplayName(std::string_view(entry.name).substr(sharedStart)));
    list.push_back({std::move(entry), std::move(key)});
  }
  std::sort(list.begin(), list.end(), [](const ListedEntry& a, const ListedEntry& b) {
    return CompareByTimeThenName(a, b) < 0;
  });
  return list;
}

}  // namespace swaptide
