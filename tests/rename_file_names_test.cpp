// What a received file is called and what it is renamed to: plain bytes, the same on every
// platform.
#include <gtest/gtest.h>

#include "rename/file_names.h"

namespace swaptide {
namespace {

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

}  // namespace
}  // namespace swaptide
