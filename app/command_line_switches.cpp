/*
 * Both functions read the list from index 1 and stop at the first empty argument. UnknownArguments
 * puts each argument through FindCmdLineSwitch, so prefixes and letter case are judged by one
 * rule.
 */
#include "app/command_line_switches.h"

#include "text/fold_case.h"

namespace swaptide {

bool FindCmdLineSwitch(const std::vector<std::string>& arguments, std::string_view name) {
  const std::string wanted = FoldCase(name);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument.empty()) return false;
    const bool prefixed = argument.front() == '-' || argument.front() == '/';
    if (prefixed && FoldCase(argument.substr(1)) == wanted) return true;
  }
  return false;
}

std::vector<std::string> UnknownArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> unknown;
  for (std::size_t i = 1; i < arguments.size() && !arguments[i].empty(); ++i) {
    // FindCmdLineSwitch skips the first element, so the program name goes in front of the argument
    // being tested.
    const std::vector<std::string> alone{arguments[0], arguments[i]};
    bool known = false;
    for (const std::string_view name : {"start", "min", "watch"}) {
      known = known || FindCmdLineSwitch(alone, name);
    }
    if (!known) unknown.push_back(arguments[i]);
  }
  return unknown;
}

}  // namespace swaptide
