/*
 * Builds the switch help in two layouts from one table, so both give the same wording. The
 * terminal text is wrapped here word by word, with continued lines indented to the meaning's
 * column. The box text is left unwrapped and also takes the service switch, which stays outside
 * the table so that the terminal loop never meets it.
 */
#include "app/usage_text.h"

#include <string_view>

namespace swaptide {
namespace {

constexpr std::string_view kIntroduction = "Switches, written with - or / in any letter case:\n";

struct SwitchMeaning {
  std::string_view name;
  std::string_view meaning;
};

constexpr SwitchMeaning kSwitches[] = {
    {"-start", "switch scanning on at start, when the stored directory exists"},
    {"-min", "minimise the window at start, when the stored directory exists"},
    {"-watch",
     "while scanning, a file arriving in the directory brings the next pass forward; the pass "
     "every 45 seconds goes on as well"},
};

// Only Windows has a service control manager to start the program.
constexpr SwitchMeaning kServiceSwitch = {
    "-service",
    "run as the Swaptide service the installer registers, started by the service control manager: "
    "no window, scanning at once and watching for arrivals, its settings under "
    "HKEY_LOCAL_MACHINE"};

constexpr std::size_t kMeaningColumn = 11;
constexpr std::size_t kLineWidth = 79;

}  // namespace

std::string SwitchesForTerminal() {
  std::string text(kIntroduction);
  for (const SwitchMeaning& item : kSwitches) {
    std::string line = "  " + std::string(item.name);
    // Pads the name to the column, but would also cut one longer than 9 characters; `-start` ends
    // at 8 and gets 3 spaces.
    line.resize(kMeaningColumn, ' ');
    // Words go on while they fit; the rest continues under the meaning's column.
    std::string_view rest = item.meaning;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      const std::string_view word = rest.substr(0, space);
      // Without the npos case, `space + 1` would wrap to 0 and the last word would repeat forever.
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
      // A line no longer than the column holds no word yet, so it takes its first word whatever
      // the length. The 1 is the joining space: at 73 characters a word of 5 still fits, one of 6
      // wraps.
      if (line.size() > kMeaningColumn && line.size() + 1 + word.size() > kLineWidth) {
        text += line + '\n';
        line.assign(kMeaningColumn, ' ');
      } else if (line.size() > kMeaningColumn) {
        line += ' ';
      }
      line += word;
    }
    text += line + '\n';
  }
  return text;
}

std::string SwitchesForBox() {
  std::string text(kIntroduction);
  const auto paragraph = [&text](const SwitchMeaning& item) {
    text += '\n';
    text += item.name;
    text += '\t';
    text += item.meaning;
    text += '\n';
  };
  for (const SwitchMeaning& item : kSwitches) paragraph(item);
  paragraph(kServiceSwitch);
  return text;
}

}  // namespace swaptide
