// The program's arguments as it splits them from its command line.
#include <gtest/gtest.h>

#include "win32/command_line.h"

namespace swaptide {
namespace {

using Arguments = std::vector<std::wstring>;

TEST(Win32CommandLineTest, SplitsAsTheSystemHandsItOver) {
  const struct {
    const wchar_t* commandLine;
    Arguments arguments;
  } cases[] = {
      {L"swaptide.exe -start -min", {L"swaptide.exe", L"-start", L"-min"}},
      {L"\"C:\\Program Files\\Swaptide\\swaptide.exe\"  /start",
       {L"C:\\Program Files\\Swaptide\\swaptide.exe", L"/start"}},
      // Quotes group spaces and vanish; the argument goes on after the closing one.
      {L"a.exe -st\"ar\"t \"x y\"z", {L"a.exe", L"-start", L"x yz"}},
      // Control characters separate like spaces.
      {L"a.exe\t-start\r\n-min", {L"a.exe", L"-start", L"-min"}},
      // A pair of quotes opening an argument is skipped.
      {L"a.exe \"\"-start -min", {L"a.exe", L"-start", L"-min"}},
      {L"a.exe \"\" -start", {L"a.exe", L"-start"}},
      {L"a.exe \"\"\"\" -start", {L"a.exe", L"-start"}},
      {L"a.exe -min \" \"x -start", {L"a.exe", L"-min", L" x", L"-start"}},
      // A third quote after a skipped pair opens a group that runs to the end.
      {L"a.exe -min \"\"\" -start", {L"a.exe", L"-min", L" -start"}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandLineArguments(c.commandLine), c.arguments) << c.commandLine;
  }
}

}  // namespace
}  // namespace swaptide
