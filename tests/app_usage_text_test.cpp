// The switches' text: for a terminal it fits 79 columns with each meaning whole under its column;
// in a box each switch has a paragraph of its own, for the box to break, and Windows' -service
// is there alone.
#include <gtest/gtest.h>

#include <sstream>

#include "app/usage_text.h"

namespace swaptide {
namespace {

TEST(UsageText, ForATerminalItFitsSeventyNineColumnsAndKeepsEveryWord) {
  std::istringstream lines(SwitchesForTerminal());
  std::string watch;
  bool inWatch = false;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << line;
    if (line.starts_with("  -")) inWatch = line.starts_with("  -watch   ");
    if (inWatch) watch += line.substr(11) + ' ';
    EXPECT_EQ(line.find("-service"), std::string::npos) << "a switch Linux lacks: " << line;
  }
  EXPECT_EQ(watch,
            "while scanning, a file arriving in the directory brings the next pass forward; the "
            "pass every 45 seconds goes on as well ");
}

TEST(UsageText, InABoxEachSwitchHasAParagraph) {
  const std::string box = SwitchesForBox();
  for (const char* paragraph : {"\n\n-start\tswitch scanning on", "\n\n-min\tminimise the window",
                                "\n\n-watch\twhile scanning, a file arriving",
                                "\n\n-service\trun as the Swaptide service"}) {
    EXPECT_NE(box.find(paragraph), std::string::npos) << paragraph;
  }
}

}  // namespace
}  // namespace swaptide
