// The pure text parts of a pass: time keys, received-file names, log names and title stamps.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "display_name.h"
#include "dos_time_key.h"
#include "file_names.h"
#include "status_title.h"

namespace swaptide {
namespace {

using namespace Qt::StringLiterals;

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
    QString shown;
  };
  const Case cases[] = {
      {"H-000-MSG2__-MSG2_RSS_a.txt", u"H-000-MSG2__-MSG2_RSS_a.txt"_s},
      {"caf\xc3\xa9", u"caf\u00e9"_s},
      {"a\xff"
       "b",
       u"a\ufffdb"_s},
      {"a\xc3", u"a\ufffd"_s},  // cut-off sequence
      {"a\nb\tc\rd", u"a\\nb\\tc\\rd"_s},
      {"a\x1b[31m\x7f", u"a\\x1b[31m\\x7f"_s},
      {"a\xc2\x85"
       "b\xe2\x80\xa8"
       "c\xe2\x80\xa9",
       u"a\\u0085b\\u2028c\\u2029"_s},
      {"back\\slash\\n", u"back\\slash\\n"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayName(c.name), c.shown) << c.name;
  }
}

TEST(StatusTitleTest, StampUsesTheLocalesMonthAndTimeSeparator) {
  struct Case {
    QLocale locale;
    QDateTime utc;
    QString stamp;
  };
  const QTimeZone utc = QTimeZone::utc();
  const Case cases[] = {
      {QLocale::c(), QDateTime({2024, 4, 5}, {8, 15, 7, 999}, utc), u"Apr-05 08:15:07"_s},
      {QLocale::c(), QDateTime({2024, 12, 31}, {0, 0, 0}, utc), u"Dec-31 00:00:00"_s},
      {QLocale(QLocale::English, QLocale::UnitedStates),
       QDateTime({2024, 1, 9}, {20, 5, 59, 500}, utc), u"Jan-09 20:05:59"_s},
      {QLocale(QLocale::German, QLocale::Germany), QDateTime({2024, 12, 5}, {8, 15, 7}, utc),
       u"Dez.-05 08:15:07"_s},
      {QLocale(QLocale::Finnish, QLocale::Finland), QDateTime({2024, 5, 5}, {23, 4, 1}, utc),
       u"toukok.-05 23.04.01"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleStamp(c.utc, c.locale), c.stamp) << c.locale.name().toStdString();
  }
}

TEST(StatusTitleTest, TitleIsPrefixStampAndEnding) {
  EXPECT_EQ(StatusTitle(QDateTime({2024, 4, 5}, {8, 15, 7}, QTimeZone::utc()), QLocale::c(),
                        u" UTC - error"_s),
            u"Swaptide  Apr-05 08:15:07 UTC - error"_s);
}

}  // namespace
}  // namespace swaptide
