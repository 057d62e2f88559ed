// swaptide-reg: reads and edits the settings store from a shell, like reg.exe on Windows.
#include <unistd.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"
#include "tools/reg_command.h"

namespace {

// `bytes` as UTF-8, each sequence that is not UTF-8 shown as U+FFFD; `valid` says whether there
// was none.
std::string ShownAsUtf8(std::string_view bytes, bool& valid) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string shown;
  valid = true;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    const char32_t c = swaptide::NextCodePoint(bytes, at);
    // U+FFFD itself, spelled out, is text like any other.
    if (c == swaptide::kReplacementCharacter && bytes.substr(start, at - start) != kReplacement) {
      valid = false;
    }
    swaptide::AppendUtf8(shown, c);
  }
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    // Arguments are taken as UTF-8 whatever the locale says. Bytes that are no UTF-8 would be
    // stored as U+FFFD, naming a directory that does not exist: refused instead.
    bool valid = true;
    args.push_back(ShownAsUtf8(argv[i], valid));
    if (!valid) {
      std::cerr << "ERROR: Argument " << i << " (" << args.back()
                << ") holds bytes that are not valid text in this system's encoding (UTF-8); "
                   "nothing was changed.\n";
      return 1;
    }
  }

  swaptide::Confirm confirm;
  // A station with no terminal must never hang on a question nobody sees.
  if (isatty(STDIN_FILENO)) {
    confirm = [](const std::string& question) {
      std::cerr << question << std::flush;
      std::string answer;
      std::getline(std::cin, answer);
      const std::size_t first = answer.find_first_not_of(" \t\r");
      return first != std::string::npos && (answer[first] == 'y' || answer[first] == 'Y');
    };
  }
  return swaptide::RunRegCommand(args, swaptide::CreateSystemHive, confirm, std::cout, std::cerr);
}
