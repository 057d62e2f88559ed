// What a received file is called and the time key it is ordered by: plain bytes and numbers, the
// same on every platform.
#include <gtest/gtest.h>

#include "dos_time_key.h"
#include "file_names.h"

namespace swaptide {
namespace {

// utcOffset is in seconds and is added to utcSeconds before packing. The key is unsigned so that
// values with the top bit set, from 2044 on, can be written as plain hex.
struct TimeKeyCase {
  const char* what;
  std::int64_t utcSeconds;
  std::int32_t utcOffset;
  std::uint32_t key;
};

TEST(DosTimeKeyTest, PacksLocalTimeAndClampsOutsideTheDosRange) {
  // The high half holds years since 1980, month and day; the low half hour, minute and seconds
  // halved. For 08:15:07 on 2024-03-05, 44, 3 and 5 give 0x5865, and 8, 15 and 3 give 0x41e3. The
  // clamp looks at the shifted time: 315534600 less 3600 falls before 1980 and gets the first key.
  const TimeKeyCase cases[] = {
      {"first instant", 315532800, 0, 0x00210000},
      {"odd second dropped", 1709626507, 0, 0x586541e3},          // 2024-03-05 08:15:07
      {"offset crosses a month", 1706731201, 19800, 0x58410bc0},  // to 2024-02-01 01:30:01
      {"offset crosses a year", 1704078000, -28800, 0x579f9800},  // to 2023-12-31 19:00:00
      {"leap day", 1709251199, 0, 0x585dbf7d},
      {"last second before 1980", 315532799, 0, 0x00210000},
      {"before 1980 once shifted", 315534600, -3600, 0x00210000},
      {"epoch", 0, 0, 0x00210000},
      {"long before", -1000000000000, 0, 0x00210000},
      {"last positive key", 2335219198, 0, 0x7f9fbf7d},  // 2043-12-31 23:59:58
      {"2044 sets the sign bit", 2335219200, 0, 0x80210000},
      {"last instant", 4354819199, 0, 0xff9fbf7d},  // 2107-12-31 23:59:58
      {"after 2107", 4354819200, 0, 0xff9fbf7d},
      {"far future", std::int64_t{1} << 62, 0, 0xff9fbf7d},
  };
  for (const TimeKeyCase& c : cases) {
    // The cast keeps the bits, so keys from 2044 on are negative and, compared as signed numbers,
    // come before all earlier dates.
    EXPECT_EQ(DosTimeKey(c.utcSeconds, c.utcOffset), std::int32_t(c.key)) << c.what;
  }
}

TEST(FileNamesTest, SearchPrefixFillsTheTemplate) {
  EXPECT_EQ(SearchPrefix("MSG2"), "H-000-MSG2__-MSG2_RSS_");
}

TEST(FileNamesTest, PrefixMatchIgnoresOnlyAsciiCase) {
  const std::string prefix = SearchPrefix("MSG2");
  EXPECT_TRUE(HasPrefixIgnoringAsciiCase("H-000-MSG2__-MSG2_RSS_", prefix));
  EXPECT_TRUE(HasPrefixIgnoringAsciiCase("h-000-msg2__-Msg2_rss_x", prefix));
  // One byte short of the prefix: a name must hold all of it, though nothing need follow.
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("H-000-MSG2__-MSG2_RSS", prefix));
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("H-000-MSG3__-MSG2_RSS_x", prefix));
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("xH-000-MSG2__-MSG2_RSS_", prefix));
  // '_' and DEL differ only in bit 0x20, which folds case for letters alone.
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("H-000-MSG2\x7f\x7f-MSG2_RSS_", prefix));
}

// Unlike the prefix match, replacement heeds case: a lower-case name can match the prefix and
// still come back unchanged.
TEST(FileNamesTest, RenamedNameReplacesEveryExactOccurrence) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* renamed;
  };
  // In "aaa" the first two bytes become "b" and the lone "a" left over stays, giving "ba".
  const Case cases[] = {
      {"H-000-MSG2__-MSG2_RSS_x", "MSG2", "MSG3", "H-000-MSG3__-MSG3_RSS_x"},
      {"H-000-MSG2__-MSG2_RSS_MSG2MSG2.MSG2", "MSG2", "MSG3",
       "H-000-MSG3__-MSG3_RSS_MSG3MSG3.MSG3"},
      {"h-000-msg2__-msg2_rss_x", "MSG2", "MSG3", "h-000-msg2__-msg2_rss_x"},
      {"H-000-MSG2__-MSG2_RSS_x", "MSG2", "MSG2", "H-000-MSG2__-MSG2_RSS_x"},
      {"aaaa", "aa", "b", "bb"},  // non-overlapping, left to right
      {"aaa", "aa", "b", "ba"},
      {"ab", "a", "aa", "aab"},  // inserted text not scanned again
      {"\xff\n-MSG2-\xfe", "MSG2", "MSG4", "\xff\n-MSG4-\xfe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenamedName(c.name, c.from, c.to), c.renamed) << c.name;
  }
}

}  // namespace
}  // namespace swaptide
