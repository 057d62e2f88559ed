#include "command_line_switches.h"

#include "fold_case.h"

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

}  // namespace swaptide
