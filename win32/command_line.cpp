/*
 * Splits a command line in one forward pass; reading past the end yields a null character, so
 * lookahead needs no bounds checks.
 */
#include "win32/command_line.h"

namespace swaptide {

std::vector<std::wstring> CommandLineArguments(std::wstring_view commandLine) {
  std::vector<std::wstring> arguments;
  size_t i = 0;
  const auto at = [&](size_t k) { return k < commandLine.size() ? commandLine[k] : L'\0'; };
  for (;;) {
    for (;;) {
      while (at(i) != L'\0' && at(i) <= L' ') ++i;
      if (at(i) != L'"' || at(i + 1) != L'"') break;
      i += 2;
    }
    std::wstring argument;
    while (at(i) > L' ') {
      if (at(i) == L'"') {
        // Quotes may open mid-argument: a"b c"d gives ab cd. An unclosed quote runs to the end.
        for (++i; at(i) != L'\0' && at(i) != L'"'; ++i) argument += at(i);
        if (at(i) == L'"') ++i;
      } else {
        argument += at(i++);
      }
    }
    if (argument.empty()) return arguments;
    arguments.push_back(std::move(argument));
  }
}

}  // namespace swaptide
