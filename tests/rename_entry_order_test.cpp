// The order a pass renames in.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "entry_order.h"

namespace swaptide {
namespace {

std::vector<std::string> SortedNames(std::vector<FoundEntry> found, const QLocale& locale) {
  std::vector<std::string> names;
  for (const ListedEntry& entry : SortByTimeThenName(std::move(found), locale, 0)) {
    names.push_back(entry.found.name);
  }
  return names;
}

TEST(EntryOrderTest, OlderKeysFirstComparedAsSignedWithoutOverflow) {
  // Subtracting these keys overflows 32 bits and would put the newest first.
  const std::vector<FoundEntry> found = {
      {"max", INT32_MAX}, {"mid", 0x58410bc0}, {"negative", -0x7f000000}, {"min", INT32_MIN}};
  const std::vector<std::string> expected = {"min", "negative", "mid", "max"};
  EXPECT_EQ(SortedNames(found, QLocale::c()), expected);
  EXPECT_EQ(SortedNames({found.rbegin(), found.rend()}, QLocale::c()), expected);
}

TEST(EntryOrderTest, EqualKeysSortByLocaleIgnoringCaseThenByBytes) {
  // Bytes alone would give "A", "C", "a", "b", "f", "\xc3\xa9" (é).
  struct Case {
    QLocale locale;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), {"A", "a", "b", "C", "\xc3\xa9", "f"}},
      {QLocale::c(), {"A", "a", "b", "C", "f", "\xc3\xa9"}},
  };
  const auto byName = [](const FoundEntry& x, const FoundEntry& y) { return x.name < y.name; };
  for (const Case& c : cases) {
    std::vector<FoundEntry> found = {{"f", 7}, {"b", 7},        {"C", 7},
                                     {"a", 7}, {"\xc3\xa9", 7}, {"A", 7}};
    std::sort(found.begin(), found.end(), byName);
    do {
      ASSERT_EQ(SortedNames(found, c.locale), c.expected) << c.locale.name().toStdString();
    } while (std::next_permutation(found.begin(), found.end(), byName));
  }
}

TEST(EntryOrderTest, CompareIsZeroOnlyForTheSameName) {
  const std::vector<ListedEntry> list =
      SortByTimeThenName({{"a", 1}, {"A", 1}, {"a", 1}}, QLocale::c(), 0);
  EXPECT_LT(CompareByTimeThenName(list[0], list[1]), 0);
  EXPECT_GT(CompareByTimeThenName(list[1], list[0]), 0);
  EXPECT_EQ(CompareByTimeThenName(list[1], list[2]), 0);
  EXPECT_EQ(list[0].found.name, "A");
}

}  // namespace
}  // namespace swaptide
