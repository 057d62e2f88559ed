// What the pass takes from the user's locale on Windows: the collation, the month names and time
// separator of the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rename/collation.h"
#include "rename/title_locale.h"

namespace swaptide {
namespace {

// Only what Windows' own locale data says too; Wine's collation is its own implementation, and
// where it puts '_' and '-' among letters and digits is unverified against Windows.
TEST(Win32CollationTest, SortsAsTheNamedLocaleDoesIgnoringCase) {
  struct Case {
    const char* locale;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", {"a", "\xC3\xA4", "b", "o", "\xC3\xB6", "z"}},        // ä with a, ö with o
      {"sv_SE", {"a", "b", "o", "z", "\xC3\xA5", "\xC3\xA4", "\xC3\xB6"}},  // å ä ö after z
  };
  for (const Case& c : cases) {
    const Collation collation(c.locale);
    std::vector<std::string> names = c.sorted;
    std::reverse(names.begin(), names.end());
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
      return collation.SortKey(a) < collation.SortKey(b);
    });
    EXPECT_EQ(names, c.sorted) << c.locale;
    EXPECT_EQ(collation.SortKey("H-000-Msg2_a\xC3\x84"), collation.SortKey("h-000-mSG2_A\xC3\xA4"))
        << c.locale;
    EXPECT_NE(collation.SortKey("a1"), collation.SortKey("a2")) << c.locale;
  }
}

TEST(Win32CollationTest, TheUsersLocaleIgnoresCaseToo) {
  const Collation collation("");
  EXPECT_EQ(collation.SortKey("IR_108.Msg"), collation.SortKey("ir_108.mSG"));
  EXPECT_LT(collation.SortKey("a"), collation.SortKey("B"));
  // A name that is all shared start leaves nothing to sort by.
  EXPECT_LT(collation.SortKey(""), collation.SortKey("a"));
}

TEST(Win32TitleLocaleTest, MonthsAndTimeSeparatorComeFromTheNamedLocale) {
  struct Case {
    const char* locale;
    const char* january;
    const char* october;
    const char* december;
    const char* separator;
  };
  const Case cases[] = {
      {"C", "Jan", "Oct", "Dec", ":"},
      {"de_DE.UTF-8", "Jan", "Okt", "Dez", ":"},
      {"fi_FI", "tammi", "loka", "joulu", "."},
  };
  for (const Case& c : cases) {
    const TitleLocale texts = TitleLocaleOf(c.locale);
    EXPECT_EQ(texts.monthAbbreviations[0], c.january) << c.locale;
    EXPECT_EQ(texts.monthAbbreviations[9], c.october) << c.locale;
    EXPECT_EQ(texts.monthAbbreviations[11], c.december) << c.locale;
    EXPECT_EQ(texts.timeSeparator, c.separator) << c.locale;
  }
}

}  // namespace
}  // namespace swaptide
