// The order a pass renames in.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "rename/entry_order.h"
#include "tests/support/scoped_environment.h"

namespace swaptide {
namespace {

std::vector<std::string> SortedNames(std::vector<FoundEntry> found, const std::string& locale) {
  SortByTimeThenName(found, Collation(locale), 0);
  std::vector<std::string> names;
  for (const FoundEntry& entry : found) names.push_back(entry.name);
  return names;
}

TEST(EntryOrderTest, OlderKeysFirstComparedAsSignedWithoutOverflow) {
  // Subtracting these keys overflows 32 bits and would put the newest first.
  const std::vector<FoundEntry> found = {
      {"max", INT32_MAX}, {"mid", 0x58410bc0}, {"negative", -0x7f000000}, {"min", INT32_MIN}};
  const std::vector<std::string> expected = {"min", "negative", "mid", "max"};
  EXPECT_EQ(SortedNames(found, "C"), expected);
  EXPECT_EQ(SortedNames({found.rbegin(), found.rend()}, "C"), expected);
}

TEST(EntryOrderTest, EqualKeysSortByLocaleIgnoringCaseThenByBytes) {
  // Bytes alone would give "A", "C", "a", "b", "f", "\xc3\xa9" (é).
  struct Case {
    std::string locale;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"en_US", {"A", "a", "b", "C", "\xc3\xa9", "f"}},
      {"C", {"A", "a", "b", "C", "f", "\xc3\xa9"}},
  };
  const auto byName = [](const FoundEntry& x, const FoundEntry& y) { return x.name < y.name; };
  for (const Case& c : cases) {
    std::vector<FoundEntry> found = {{"f", 7}, {"b", 7},        {"C", 7},
                                     {"a", 7}, {"\xc3\xa9", 7}, {"A", 7}};
    std::sort(found.begin(), found.end(), byName);
    do {
      ASSERT_EQ(SortedNames(found, c.locale), c.expected) << c.locale;
    } while (std::next_permutation(found.begin(), found.end(), byName));
  }
}

TEST(EntryOrderTest, EntriesKeepTheirTimeKeysAndNamesWhenRearranged) {
  // Long cycles and fixed points in one rearrangement: every entry must land whole.
  std::vector<FoundEntry> found;
  for (int i = 0; i < 40; ++i) {
    const int time = (i * 7) % 5;
    found.push_back({"n" + std::to_string((i * 13) % 40) + "-" + std::to_string(time), time});
  }
  found.push_back({"a", 1});
  found.push_back({"a", 1});
  found.push_back({"A", 1});
  SortByTimeThenName(found, Collation("C"), 0);
  ASSERT_EQ(found.size(), 43u);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i].name.size() > 1) {
      EXPECT_EQ(found[i].name.back() - '0', found[i].timeKey) << found[i].name;
    }
    if (i > 0) {
      EXPECT_LE(found[i - 1].timeKey, found[i].timeKey) << i;
    }
  }
  const auto first =
      std::find_if(found.begin(), found.end(), [](const FoundEntry& e) { return e.timeKey == 1; });
  ASSERT_NE(first, found.end());
  EXPECT_EQ(first->name, "A");
  EXPECT_EQ(first[1].name, "a");
  EXPECT_EQ(first[2].name, "a");
}

// Names that differ only by letter case, punctuation, digits and letters beyond ASCII, in the
// order each locale gives them; the orders are those the program gave before its collation was
// its own.
TEST(EntryOrderTest, LocaleOrdersOfNamesDifferingByCasePunctuationDigitsAndLetters) {
  struct Case {
    std::vector<std::string> locales;  // which all give the one order
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"en_US", "de_DE"},
       {"A",  "a",  "Å", "å", "Ä", "ä",  "a b", "a_b", "a-b", "a1", "a10", "a2",
        "ab", "ae", "Æ", "æ", "B", "b",  "e",   "É",   "é",   "I",  "i",   "ı",
        "o",  "Ö",  "ö", "Ø", "ø", "SS", "ss",  "ß",   "z",   "中", "日",  "本"}},
      {{"sv_SE"}, {"A", "a", "a b", "a_b", "a-b", "a1", "a10", "a2", "ab", "ae", "B",  "b",
                   "e", "É", "é",   "I",   "i",   "ı",  "o",   "SS", "ss", "ß",  "z",  "Å",
                   "å", "Ä", "ä",   "Æ",   "æ",   "Ö",  "ö",   "Ø",  "ø",  "中", "日", "本"}},
      {{"C"}, {"A", "a", "a b", "a-b", "a1", "a10", "a2", "a_b", "ab", "ae", "B",  "b",
               "e", "I", "i",   "o",   "SS", "ss",  "z",  "ß",   "Ä",  "ä",  "Å",  "å",
               "Æ", "æ", "É",   "é",   "Ö",  "ö",   "Ø",  "ø",   "ı",  "中", "日", "本"}},
  };
  for (const Case& c : cases) {
    std::vector<FoundEntry> found;
    // Bytes in reverse order, as far from any of the expected orders as the names allow.
    std::vector<std::string> names = c.expected;
    std::sort(names.rbegin(), names.rend());
    for (const std::string& name : names) found.push_back({name, 7});
    for (const std::string& locale : c.locales) {
      EXPECT_EQ(SortedNames(found, locale), c.expected) << locale;
    }
  }
}

TEST(EntryOrderTest, LongNamesWithKeysBeyondTheUsualSizeSortByTheirEnds) {
  // 170 CJK letters make a key of more than 512 bytes; by bytes alone "C" would come first.
  std::string start;
  for (int i = 0; i < 170; ++i) start += "\xe6\x97\xa5";
  const std::vector<std::string> expected = {start + "a", start + "b", start + "C"};
  EXPECT_EQ(SortedNames({{start + "C", 1}, {start + "b", 1}, {start + "a", 1}}, "en_US"), expected);
}

// Printable ASCII texts built to meet in long shared starts, letters of both cases, digits and
// the punctuation of received names, and the ASCII runs locales sort as one letter ("ch", "aa").
std::vector<std::string> AsciiTexts(int count) {
  const std::vector<std::string> pieces = {
      "a", "A", "b", "c", "C", "h", "H", "i", "I",  "s",  "z",  "Z",  "w",  "v",  "y", "0",
      "1", "9", "_", "-", ".", " ", "~", "!", "aa", "ch", "cs", "dz", "ll", "ij", "`", "^"};
  std::mt19937 random(20261215);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text = i % 3 ? "IR_108___-" : "";
    const int length = 1 + int(random() % 6);
    for (int k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
    texts.push_back(text);
  }
  for (char c = 0x20; c <= 0x7e; ++c) texts.push_back(std::string(1, c));
  return texts;
}

std::string RankText(const AsciiRanks& ranks, const std::string& text) {
  std::string ranked;
  for (const char c : text) ranked += char(ranks[static_cast<unsigned char>(c)]);
  return ranked;
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Where a locale gives ranks, ranked texts compare exactly as the locale's keys do; locales that
// sort ASCII runs as one letter, or move ASCII letters, give none.
TEST(EntryOrderTest, AsciiRanksOrderTextsAsTheLocaleKeysDo) {
  const std::vector<std::string> texts = AsciiTexts(1500);
  const struct {
    const char* locale;
    bool ranked;
  } cases[] = {{"en_US", true},  {"de_DE", true},  {"fr_CA", true},  {"sv_SE", true},
               {"fi_FI", true},  {"da_DK", false}, {"cs_CZ", false}, {"tr_TR", false},
               {"hu_HU", false}, {"es_ES", true},  {"pl_PL", true},  {"ru_RU", true},
               {"ja_JP", true},  {"zh_CN", true},  {"lt_LT", false}, {"et_EE", false},
               {"cy_GB", false}, {"el_GR", true},  {"C", false}};
  for (const auto& c : cases) {
    const Collation collation(c.locale);
    const std::optional<AsciiRanks> ranks = collation.RanksOfAscii();
    EXPECT_EQ(ranks.has_value(), c.ranked) << c.locale;
    if (!ranks) continue;
    std::vector<std::string> keys;
    for (const std::string& text : texts) keys.push_back(collation.SortKey(text));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Every text against its neighbours in the list and against a few far away.
      for (const std::size_t j : {i + 1, i + 7, i * 31 + 5, i * 977 + 13}) {
        const std::size_t other = j % texts.size();
        ASSERT_EQ(Sign(RankText(*ranks, texts[i]).compare(RankText(*ranks, texts[other]))),
                  Sign(keys[i].compare(keys[other])))
            << c.locale << ": \"" << texts[i] << "\" against \"" << texts[other] << "\"";
      }
    }
  }
}

// A backlog large enough to sort by ranks comes out in the locale's order, and so does one that
// must use the locale's keys because one of its names is not ASCII.
TEST(EntryOrderTest, ABacklogSortsInTheLocaleOrderWithRanksOrKeys) {
  const Collation collation("en_US");
  std::vector<std::string> names = AsciiTexts(400);
  for (const bool withAccent : {false, true}) {
    if (withAccent) names.push_back("IR_108___-\xc3\xa9");
    std::vector<FoundEntry> found;
    for (const std::string& name : names) found.push_back({name, 5});
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
      const int byKey = collation.SortKey(a).compare(collation.SortKey(b));
      return byKey != 0 ? byKey < 0 : a < b;
    });
    EXPECT_EQ(SortedNames(found, "en_US"), expected) << (withAccent ? "keys" : "ranks");
  }
}

TEST(EntryOrderTest, UserLocaleIsTheOneThatSorts) {
  // LC_COLLATE ranks above LANG, and below LC_ALL; messages in another language change nothing.
  struct Case {
    const char* lcAll;
    const char* lcCollate;
    bool swedish;
  };
  const Case cases[] = {{nullptr, "sv_SE.UTF-8", true},
                        {nullptr, nullptr, false},
                        {"en_US.UTF-8", "sv_SE.UTF-8", false},
                        {"sv_SE.UTF-8", nullptr, true}};
  for (const Case& c : cases) {
    const ScopedEnvironment lang("LANG", "en_US.UTF-8");
    const ScopedEnvironment messages("LC_MESSAGES", "sv_SE.UTF-8");
    const ScopedEnvironment all("LC_ALL", c.lcAll);
    const ScopedEnvironment collate("LC_COLLATE", c.lcCollate);
    const std::vector<std::string> swedish = {"z", "\xc3\xb6"};  // ö after z
    const std::vector<std::string> english = {"\xc3\xb6", "z"};
    EXPECT_EQ(SortedNames({{"z", 1}, {"\xc3\xb6", 1}}, ""), c.swedish ? swedish : english)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCollate ? c.lcCollate : "-");
  }
}

}  // namespace
}  // namespace swaptide
