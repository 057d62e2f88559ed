/*
 * Turns a command line that asks for the version or the switches into the text to show, and any
 * other into nothing.
 */
#include "win32/information_request.h"

#include "app/command_line_switches.h"
#include "app/usage_text.h"

namespace swaptide {

std::optional<std::string> InformationAskedFor(std::string_view title,
                                               const std::vector<std::string>& arguments) {
  const std::string version = std::string(title) + " " + SWAPTIDE_VERSION;
  for (std::size_t i = 1; i < arguments.size() && !arguments[i].empty(); ++i) {
    if (arguments[i] == "--version") return version;
    // Tests one argument at a time, so a "?" further on cannot win over an earlier "--version".
    if (FindCmdLineSwitch({arguments[0], arguments[i]}, "?")) {
      return version + "\n\n" + SwitchesForBox();
    }
  }
  return std::nullopt;
}

}  // namespace swaptide
