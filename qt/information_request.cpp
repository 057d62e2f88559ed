/*
 * Walks the arguments for the first switch it knows and builds the whole answer as one string,
 * which the caller prints. The version needs only the program's name, while the help text also
 * sets up the registry variables to name the settings key and file.
 */
#include "qt/information_request.h"

#include "app/usage_text.h"
#include "settings/hive_location.h"
#include "settings/registry_variables.h"

namespace swaptide {
namespace {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so "swaptide" stays whole while
// "/usr/bin/swaptide" loses its first nine characters.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string HelpText(const std::string& program) {
  // Has to come before RegistryRoot and the paths below are read, as they depend on the program
  // name.
  InitRegistryVariables(program);
  const std::string hive =
      RegistryRoot == RootKey::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
  std::string text = "Usage: " + BaseName(program) + " [-start] [-min] [-watch]\n";
  text +=
      "Renames the received files named for one MSG satellite, in the directory a receiving\n"
      "station writes into, so that they carry another.\n\n";
  text += SwitchesForTerminal();
  text +=
      "\n"
      "  --help     print this text and exit\n"
      "  --version  print the version and exit\n"
      "Any other argument is ignored.\n\n"
      "Environment:\n"
      "  SWAPTIDE_REGISTRY_DIR  the folder for both settings files, in place of the usual\n"
      "                         places\n"
      "  QT_QPA_PLATFORM        offscreen (or minimal): run without a screen and print each\n"
      "                         pass on standard output\n\n";
  text += "Settings: " + hive + ProgramKeyPath() + "\n  in " + HiveFilePath(RegistryRoot) + "\n";
  text += "  Read and change them with swaptide-reg (swaptide-reg /? lists how).\n";
  return text;
}

}  // namespace

std::optional<std::string> InformationAskedFor(const std::vector<std::string>& arguments) {
  // With both switches given, the earlier one wins. An empty vector never enters the loop, so
  // arguments[0] exists wherever it is read.
  for (std::size_t i = 1; i < arguments.size() && !arguments[i].empty(); ++i) {
    if (arguments[i] == "--help") return HelpText(arguments[0]);
    if (arguments[i] == "--version") {
      return BaseName(arguments[0]) + " " + SWAPTIDE_VERSION + "\n";
    }
  }
  return std::nullopt;
}

}  // namespace swaptide
