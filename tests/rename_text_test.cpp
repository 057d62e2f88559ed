// The texts of a pass for people: log names and title stamps.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "display_name.h"
#include "status_title.h"

namespace swaptide {
namespace {

using namespace Qt::StringLiterals;

// Checks the Qt side of what people read: DisplayName makes one line of text from a file name's
// raw bytes, and TitleStamp and StatusTitle format a QDateTime by a QLocale. Each table row goes
// through one call and is compared with the exact text.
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
  // Fractions are cut, not rounded: 59.500 s shows 59. The US row stays on the 24-hour clock, and
  // the dot of Qt's "Dez." stays before the hyphen.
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
