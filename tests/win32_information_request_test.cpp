// What /? and --version tell in their box, and when the window opens instead.
#include <gtest/gtest.h>

#include "app/usage_text.h"
#include "win32/information_request.h"

namespace swaptide {
namespace {

// A request may follow another switch, as -? follows -start, but an empty argument before
// --version leaves no box. Spelling counts: --VERSION and -version ask for nothing.
TEST(Win32InformationRequest, VersionAloneOrWithTheSwitchesFirstAskedFirstAnswered) {
  const std::string version = std::string("Swaptide ") + SWAPTIDE_VERSION;
  // This text begins with the whole version text, so only an exact comparison tells the two
  // answers apart.
  const std::string switches = version + "\n\n" + SwitchesForBox();
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> box;
  } cases[] = {
      {{"Swaptide.exe", "--version"}, version},
      {{"Swaptide.exe", "/?"}, switches},
      {{"Swaptide.exe", "-start", "-?"}, switches},
      {{"Swaptide.exe", "/?", "--version"}, switches},
      {{"Swaptide.exe", "--version", "/?"}, version},
      {{"Swaptide.exe"}, std::nullopt},
      {{"Swaptide.exe", "-start", "-min"}, std::nullopt},
      {{"Swaptide.exe", "--VERSION"}, std::nullopt},
      {{"Swaptide.exe", "-version"}, std::nullopt},
      {{"Swaptide.exe", "?"}, std::nullopt},
      {{"Swaptide.exe", "", "--version"}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string line;
    // Brackets keep an empty argument visible in a failure: the last case reads [Swaptide.exe] []
    // [--version].
    for (const std::string& argument : c.arguments) line += " [" + argument + "]";
    // An absent box equals only nullopt, so a box with empty text would fail here.
    EXPECT_EQ(InformationAskedFor("Swaptide", c.arguments), c.box) << line;
  }
}

}  // namespace
}  // namespace swaptide
