// The switches and the title of message boxes, as both front-ends take them.
#include <gtest/gtest.h>

#include "app/application_title.h"
#include "app/command_line_switches.h"

namespace swaptide {
namespace {

struct SwitchCase {
  std::vector<std::string> arguments;  // without the program name
  bool start;
};

TEST(FindCmdLineSwitch, AcceptsOnlyAPrefixAndTheExactNameInAnyCase) {
  const SwitchCase cases[] = {
      {{"-start"}, true},
      {{"/start"}, true},
      {{"-START"}, true},
      {{"/Start"}, true},
      {{"-min", "-start"}, true},
      {{"start"}, false},
      {{"-starting"}, false},
      {{"-start=1"}, false},
      {{"--start"}, false},
      {{"-"}, false},
      {{"/"}, false},
      {{"-sta rt"}, false},
      {{}, false},
      {{"", "-start"}, false},  // an empty argument ends the list
      {{"-min", "", "-start"}, false},
  };
  for (const SwitchCase& c : cases) {
    std::vector<std::string> arguments{"/usr/bin/swaptide"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(FindCmdLineSwitch(arguments, "start"), c.start) << shown;
  }
}

// What is none of the switches is named, in order, up to the empty argument that ends the list.
TEST(UnknownArguments, AreTheArgumentsNoSwitchTakes) {
  const std::vector<std::string> arguments{
      "/usr/bin/swaptide", "-strat", "/START", "-min", "/Watch", "--watch", "start", "-", "", "-x"};
  EXPECT_EQ(UnknownArguments(arguments),
            (std::vector<std::string>{"-strat", "--watch", "start", "-"}));
  EXPECT_TRUE(UnknownArguments({"swaptide", "-start", "-min", "-watch"}).empty());
}

TEST(FindCmdLineSwitch, NeverLooksAtTheProgramName) {
  EXPECT_FALSE(FindCmdLineSwitch({"-start"}, "start"));
  EXPECT_TRUE(FindCmdLineSwitch({"x", "-min"}, "min"));
}

TEST(ApplicationTitle, CutsAtTheFirstFullStopAndLowersAllButTheFirst) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/swaptide", "swaptide"},
      {"/opt/x/SWAPTIDE.EXE", "Swaptide"},
      {"SwapTide.bin.old", "Swaptide"},
      {"/opt/FELLGATE", "Fellgate"},
      {"/home/a.b/tool", "tool"},
      {"/opt/.hidden", ""},
      {"C:\\Program Files\\\xC3\x84RGER.EXE", "\xC3\x84rger"},
      // Lowered, not folded: final sigma and long s stay, a capital sigma lowers alike anywhere.
      {"/opt/\xCE\xA3\xCE\x91\xCE\xA3\xCF\x82", "\xCE\xA3\xCE\xB1\xCF\x83\xCF\x82"},
      {"/opt/Ma\xC5\xBF\xC5\xBFIVE.EXE", "Ma\xC5\xBF\xC5\xBFive"},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

}  // namespace
}  // namespace swaptide
