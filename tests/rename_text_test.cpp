// The pure text parts of a pass: time keys, received-file names, log names and title stamps.
#include <gtest/gtest.h>

#include "display_name.h"
#include "dos_time_key.h"
#include "file_names.h"
#include "status_title.h"
#include "support/generated_locales.h"

namespace swaptide {
namespace {

struct TimeKeyCase {
  const char* what;
  std::int64_t utcSeconds;
  std::int32_t utcOffset;
  std::uint32_t key;
};

TEST(DosTimeKeyTest, PacksLocalTimeAndClampsOutsideTheDosRange) {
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
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("H-000-MSG2__-MSG2_RSS", prefix));
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("H-000-MSG3__-MSG2_RSS_x", prefix));
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("xH-000-MSG2__-MSG2_RSS_", prefix));
  // '_' and DEL differ only in bit 0x20, which folds case for letters alone.
  EXPECT_FALSE(HasPrefixIgnoringAsciiCase("H-000-MSG2\x7f\x7f-MSG2_RSS_", prefix));
}

TEST(FileNamesTest, RenamedNameReplacesEveryExactOccurrence) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* renamed;
  };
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

TEST(DisplayNameTest, OneReadableLinePerName) {
  struct Case {
    std::string_view name;
    std::string shown;
  };
  const Case cases[] = {
      {"H-000-MSG2__-MSG2_RSS_a.txt", "H-000-MSG2__-MSG2_RSS_a.txt"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xe6\x97\xa5\xf0\x9f\x9b\xb0", "\xe6\x97\xa5\xf0\x9f\x9b\xb0"},  // 日, a satellite
      {"a\xff"
       "b",
       "a\xef\xbf\xbd"
       "b"},
      {"a\xc3", "a\xef\xbf\xbd"},    // cut-off sequence
      {"a\xc3(", "a\xef\xbf\xbd("},  // a cut-off sequence does not take the next character
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong '/'
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"a\x1b[31m\x7f", "a\\x1b[31m\\x7f"},
      {"a\xc2\x85"
       "b\xe2\x80\xa8"
       "c\xe2\x80\xa9",
       "a\\u0085b\\u2028c\\u2029"},
      {"back\\slash\\n", "back\\slash\\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayName(c.name), c.shown) << c.name;
  }
}

UtcTime Utc(int year, unsigned month, unsigned day, std::chrono::nanoseconds time) {
  using namespace std::chrono;
  return UtcTime(sys_days(std::chrono::year(year) / month / day) +
                 duration_cast<UtcTime::duration>(time));
}

// One compilation for every test below: localedef takes seconds a locale.
class StatusTitleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { locales_ = new GeneratedLocales({"de_DE", "sv_SE", "fi_FI"}); }
  static void TearDownTestSuite() { delete locales_; }

 private:
  static GeneratedLocales* locales_;
};

GeneratedLocales* StatusTitleTest::locales_ = nullptr;

TEST_F(StatusTitleTest, StampUsesTheLocalesMonthAndTimeSeparator) {
  using namespace std::chrono_literals;
  struct Case {
    std::string locale;
    UtcTime utc;
    std::string stamp;
  };
  const Case cases[] = {
      {"C", Utc(2024, 4, 5, 8h + 15min + 7s + 999ms), "Apr-05 08:15:07"},
      {"C", Utc(2024, 4, 5, 8h + 15min + 7s + 999499us), "Apr-05 08:15:07"},
      {"C", Utc(2024, 4, 5, 8h + 15min + 7s + 999500us), "Apr-05 08:15:08"},  // rounded first
      {"C", Utc(2024, 12, 31, 23h + 59min + 59s + 999600us), "Jan-01 00:00:00"},
      {"C", Utc(2024, 12, 31, 0s), "Dec-31 00:00:00"},
      {"de_DE.UTF-8", Utc(2024, 12, 5, 8h + 15min + 7s), "Dez-05 08:15:07"},
      {"de_DE.UTF-8", Utc(2024, 3, 1, 0s), "M\xc3\xa4r-01 00:00:00"},  // time format "%T"
      {"sv_SE.UTF-8", Utc(2024, 12, 15, 8h + 15min + 7s), "dec-15 08:15:07"},
      {"fi_FI.UTF-8", Utc(2024, 5, 5, 23h + 4min + 1s), "touko-05 23.04.01"},
      {"xx_XX.UTF-8", Utc(2024, 12, 5, 8h), "Dec-05 08:00:00"},  // no such locale
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleStamp(c.utc, TitleLocaleOf(c.locale)), c.stamp) << c.locale;
  }
}

TEST_F(StatusTitleTest, UserLocaleIsTheOneForTimes) {
  // LC_TIME ranks above LANG and below LC_ALL; messages in another language change nothing.
  struct Case {
    const char* lcAll;
    const char* lcTime;
    const char* december;
  };
  const Case cases[] = {{nullptr, "sv_SE.UTF-8", "dec"},
                        {nullptr, nullptr, "Dez"},
                        {"fi_FI.UTF-8", "sv_SE.UTF-8", "joulu"}};
  for (const Case& c : cases) {
    const ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    const ScopedEnvironment messages("LC_MESSAGES", "fi_FI.UTF-8");
    const ScopedEnvironment all("LC_ALL", c.lcAll);
    const ScopedEnvironment time("LC_TIME", c.lcTime);
    EXPECT_EQ(TitleLocaleOf("").monthAbbreviations[11], c.december)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcTime ? c.lcTime : "-");
  }
}

TEST_F(StatusTitleTest, TitleIsPrefixStampAndEnding) {
  using namespace std::chrono_literals;
  EXPECT_EQ(StatusTitle(Utc(2024, 4, 5, 8h + 15min + 7s), TitleLocaleOf("C"), " UTC - error"),
            "Swaptide  Apr-05 08:15:07 UTC - error");
}

}  // namespace
}  // namespace swaptide
