#include "command_line_switches.h"

#include <gtest/gtest.h>

namespace swaptide {
namespace {

struct SwitchCase {
  QStringList arguments;  // without the program name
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
    const QStringList arguments = QStringList{"/usr/bin/swaptide"} + c.arguments;
    EXPECT_EQ(FindCmdLineSwitch(arguments, "start"), c.start) << c.arguments.join(' ').toStdString();
  }
}

TEST(FindCmdLineSwitch, NeverLooksAtTheProgramName) {
  EXPECT_FALSE(FindCmdLineSwitch({"-start"}, "start"));
  EXPECT_TRUE(FindCmdLineSwitch({"x", "-min"}, "min"));
}

}  // namespace
}  // namespace swaptide
