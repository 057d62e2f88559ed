// A path pasted with what a copy adds around it is taken as the user meant it.
#include <gtest/gtest.h>

#include "app/typed_path.h"

namespace swaptide {
namespace {

TEST(TypedPathTest, BlanksAndOnePairOfQuotesAroundThePathGo) {
  const struct {
    const char* typed;
    const char* meant;
  } cases[] = {
      {"/srv/received", "/srv/received"},
      // Explorer's "Copy as path", and a terminal's quoted path with a space after it.
      {"\"C:\\EUMETCast\\received\"", "C:\\EUMETCast\\received"},
      {"'/srv/my received' ", "/srv/my received"},
      {" \t/srv/received\r\n", "/srv/received"},
      {"  \"C:\\EUMETCast\\received\"  ", "C:\\EUMETCast\\received"},
      // Spaces inside the path, and inside the quotes, are the path's own.
      {"/srv/my received", "/srv/my received"},
      {"\" /srv/x \"", " /srv/x "},
      // Only a matching pair, and only one.
      {"\"/srv/x'", "\"/srv/x'"},
      {"\"/srv/x", "\"/srv/x"},
      {"\"\"/srv/x\"\"", "\"/srv/x\""},
      {"\"", "\""},
      {"\"\"", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PathAsMeant(c.typed), c.meant) << '[' << c.typed << ']';
}

}  // namespace
}  // namespace swaptide
