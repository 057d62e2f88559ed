// The window title a pass leaves: its UTC stamp in the user's time locale.
#include <gtest/gtest.h>

#include "rename/status_title.h"
#include "tests/support/generated_locales.h"

namespace swaptide {
namespace {

// Checks the title's stamp for fixed UTC times, in the C locale and in locales generated once for
// the suite. A locale name goes through TitleLocaleOf, which gives the month texts and time
// separator, and these go with a time to TitleStamp or StatusTitle. An empty name leaves the
// choice to the environment, so the test for that sets the locale variables itself.
UtcTime Utc(int year, unsigned month, unsigned day, std::chrono::nanoseconds time) {
  using namespace std::chrono;
  return UtcTime(sys_days(std::chrono::year(year) / month / day) +
                 duration_cast<UtcTime::duration>(time));
}

// localedef takes a second a locale: those the ctest run compiled, where there are any.
class StatusTitleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    locales_ = new GeneratedLocales(SWAPTIDE_TITLE_LOCALES, {"de_DE", "sv_SE", "fi_FI"});
  }
  static void TearDownTestSuite() { delete locales_; }

 private:
  // A pointer, so that the locales are made when the suite starts and not at static
  // initialization, which would cost their time even in a run that filters these tests out.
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
  // The time is rounded to milliseconds, then cut to seconds: 7.999499 s becomes 7.999 and shows
  // 07, while 7.9995 s becomes 8.000 and shows 08. The carry can run through to the date, as from
  // Dec-31 23:59:59.9996 to Jan-01.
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
  // LANG is German and LC_MESSAGES Finnish in each row, so "joulu" in either of the first two
  // would mean that the messages locale was asked.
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
  // The ending brings its own leading space; the two spaces before the stamp belong to the prefix.
  EXPECT_EQ(StatusTitle(Utc(2024, 4, 5, 8h + 15min + 7s), TitleLocaleOf("C"), " UTC - error"),
            "Swaptide  Apr-05 08:15:07 UTC - error");
}

}  // namespace
}  // namespace swaptide
