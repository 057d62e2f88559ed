// How a received name is shown in a log line: one readable line, whatever bytes it holds.
#include <gtest/gtest.h>

#include "rename/display_name.h"

namespace swaptide {
namespace {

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

}  // namespace
}  // namespace swaptide
