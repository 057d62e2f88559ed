#include "rename/entry_order.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rename/display_name.h"

namespace swaptide {
namespace {

// Where one entry goes in the order: what it is compared by, and where it came from. The keys
// of all entries share one buffer: a backlog has one per entry, and a string each would cost
// an allocation and a header apiece.
struct OrderedEntry {
  std::int32_t timeKey;
  std::uint32_t source;  // its index in the list as found
  std::size_t keyStart;  // its collation key in the shared buffer
  std::size_t keyEnd;
};

// Puts every entry where `order` says: order[i].source is the entry that belongs at i. Moved
// along cycles, so the list is rearranged without a second copy of it.
void Rearrange(std::vector<FoundEntry>& found, std::vector<OrderedEntry>& order) {
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start].source == start) continue;
    FoundEntry first = std::move(found[start]);
    std::uint32_t at = start;
    while (order[at].source != start) {
      const std::uint32_t from = order[at].source;
      found[at] = std::move(found[from]);
      order[at].source = at;
      at = from;
    }
    found[at] = std::move(first);
    order[at].source = at;
  }
}

// Whether every character of `text` has a rank: printable ASCII only.
bool AllRanked(const AsciiRanks& ranks, std::string_view text) {
  return std::all_of(text.begin(), text.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < ranks.size() && ranks[byte] != 0;
  });
}

// Below this many entries the locale's keys cost less than making the ranks.
constexpr std::size_t kEntriesWorthRanks = 256;

}  // namespace

void SortByTimeThenName(std::vector<FoundEntry>& found, const Collation& collation,
                        std::size_t sharedStart) {
  // Keys of names like the received ones take about one and a half bytes a character: reserved
  // for two, so the buffer is not copied as it grows; pages never written cost nothing.
  std::size_t keySpace = 0;
  for (const FoundEntry& entry : found) keySpace += 2 * (entry.name.size() - sharedStart) + 2;
  std::string keys;
  keys.reserve(keySpace);
  std::vector<OrderedEntry> order;
  order.reserve(found.size());
  // Received names are printable ASCII, which most locales sort one character at a time: their
  // keys are then their characters' ranks, made far faster than the locale's own keys.
  const std::optional<AsciiRanks> ranks =
      found.size() >= kEntriesWorthRanks ? collation.RanksOfAscii() : std::nullopt;
  const bool byRanks = ranks && std::all_of(found.begin(), found.end(), [&](const FoundEntry& e) {
                         return AllRanked(*ranks, std::string_view(e.name).substr(sharedStart));
                       });
  std::string shown;
  for (std::uint32_t i = 0; i < found.size(); ++i) {
    // One key per entry: a locale-aware compare per comparison would cost n log n collations. A
    // start that is the same in every name weighs the same in every key and cannot decide the
    // order, yet it can be half of what the key costs to make.
    const std::string_view name = std::string_view(found[i].name).substr(sharedStart);
    const std::size_t keyStart = keys.size();
    if (byRanks) {
      for (const char c : name) keys += char((*ranks)[static_cast<unsigned char>(c)]);
    } else {
      shown.clear();
      AppendDisplayName(shown, name);
      keys += collation.SortKey(shown);
    }
    order.push_back({found[i].timeKey, i, keyStart, keys.size()});
  }
  const std::string_view allKeys = keys;
  std::sort(order.begin(), order.end(), [&](const OrderedEntry& a, const OrderedEntry& b) {
    // Compared, not subtracted: the difference of two 32-bit keys can overflow.
    if (a.timeKey != b.timeKey) return a.timeKey < b.timeKey;
    const std::string_view keyA = allKeys.substr(a.keyStart, a.keyEnd - a.keyStart);
    const std::string_view keyB = allKeys.substr(b.keyStart, b.keyEnd - b.keyStart);
    if (const int byCollation = keyA.compare(keyB)) return byCollation < 0;
    return found[a.source].name < found[b.source].name;
  });
  Rearrange(found, order);
}

}  // namespace swaptide
