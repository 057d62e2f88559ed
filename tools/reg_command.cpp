/*
 * Carries out one registry command: the arguments are parsed into a request, the provider supplies
 * the hive for its root, and a query, an add or a delete runs on it. Those operations report
 * failure by throwing, and RunRegCommand alone turns exceptions into error text and exit code 1.
 * Questions are asked before anything is changed, so a refusal leaves the hive as it was.
 */
#include "tools/reg_command.h"

#include <algorithm>
#include <stdexcept>

#include "text/fold_case.h"
#include "tools/reg_syntax.h"
#include "tools/reg_value_text.h"

namespace swaptide {
namespace {

// Carries a message meant for the user; RunRegCommand prints it after "ERROR: " without the usage
// text.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr char kNotFound[] = "The system was unable to find the specified registry key or value.";

// Goes ahead when /f was given or the user says yes; refuses when nobody can be asked.
void AskUnlessForced(const RegRequest& request, const Confirm& confirm,
                     const std::string& question) {
  if (request.force) return;
  // An empty `confirm` means there is nobody to ask, which is an error here and not a silent yes.
  if (!confirm) throw CommandError("no terminal to confirm on; give /f to go ahead unasked.");
  if (!confirm(question)) throw CommandError("The operation was cancelled.");
}

std::string ValueLine(const std::string& name, const RegistryValue& value) {
  return "    " + name + "    " + TypeName(value.type) + "    " + ValueText(value) + '\n';
}

// The whole answer is gathered in `text` and written at the end, so a lookup that fails part way
// prints nothing to `out`.
void Query(const RegRequest& request, RegistryHive& hive, std::ostream& out) {
  const auto key = hive.OpenKey(request.keyPath, RegistryHive::Access::kRead);
  if (!key) throw CommandError(kNotFound);
  std::string text = '\n' + request.keyName + '\n';
  if (request.valueName) {
    // Shown as stored, whatever letter case was asked for.
    const std::vector<std::string> names = key->ValueNames();
    // Asking for "path" where "Path" is stored prints "Path".
    const auto stored = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
      return FoldCase(name) == FoldCase(*request.valueName);
    });
    const std::optional<RegistryValue> value = key->ReadValue(*request.valueName);
    // Both checks are needed, since the listing and the read are separate calls and the value may
    // change between them.
    if (stored == names.end() || !value) throw CommandError(kNotFound);
    text += ValueLine(*stored, *value);
  } else {
    for (const std::string& name : key->ValueNames()) {
      // A value deleted between listing and reading is simply not shown.
      if (const std::optional<RegistryValue> value = key->ReadValue(name)) {
        text += ValueLine(name, *value);
      }
    }
    const std::vector<std::string> subkeys = key->SubkeyNames();
    if (!subkeys.empty()) text += '\n';
    for (const std::string& subkey : subkeys) {
      text += request.keyName + '\\' + subkey + '\n';
    }
  }
  out << text << '\n';
}

void Add(const RegRequest& request, RegistryHive& hive, const Confirm& confirm) {
  auto key = hive.OpenKey(request.keyPath, RegistryHive::Access::kReadWrite);
  // A missing key means there is nothing to overwrite, so no question is asked.
  if (key && key->HasValue(*request.valueName)) {
    AskUnlessForced(request, confirm,
                    "Value " + *request.valueName + " exists, overwrite(Yes/No)? ");
  }
  // Creating the key waits until after the confirmation; an existing key is reused through the
  // handle already open.
  if (!key) key = hive.CreateKey(request.keyPath);
  key->WriteValue(*request.valueName, *request.value);
}

void Delete(const RegRequest& request, RegistryHive& hive, const Confirm& confirm) {
  if (request.valueName) {
    const auto key = hive.OpenKey(request.keyPath, RegistryHive::Access::kReadWrite);
    if (!key || !key->HasValue(*request.valueName)) throw CommandError(kNotFound);
    AskUnlessForced(request, confirm,
                    "Delete the registry value " + *request.valueName + " (Yes/No)? ");
    // The value was there before the question, but may be gone by the time it is answered; a false
    // result is then reported as not found.
    if (!key->DeleteValue(*request.valueName)) throw CommandError(kNotFound);
  } else {
    if (!hive.KeyExists(request.keyPath)) throw CommandError(kNotFound);
    AskUnlessForced(request, confirm,
                    "Permanently delete the registry key " + request.keyName + " (Yes/No)? ");
    if (!hive.DeleteKey(request.keyPath)) throw CommandError(kNotFound);
  }
}

}  // namespace

int RunRegCommand(const std::vector<std::string>& args, const HiveProvider& hives,
                  const Confirm& confirm, std::ostream& out, std::ostream& err) {
  // "--help" as Linux commands take it, the same as reg.exe's "/?".
  if (args.size() == 1 && (args[0] == "/?" || args[0] == "--help")) {
    out << kRegUsage;
    return 0;
  }
  try {
    const RegRequest request = ParseRegArguments(args);
    const std::shared_ptr<RegistryHive> hive = hives(request.root);
    switch (request.operation) {
      case RegRequest::Operation::kQuery:
        Query(request, *hive, out);
        // Returns at once, so that the success line below follows only an add or a delete.
        return 0;
      case RegRequest::Operation::kAdd:
        Add(request, *hive, confirm);
        break;
      case RegRequest::Operation::kDelete:
        Delete(request, *hive, confirm);
        break;
    }
    out << "The operation completed successfully.\n";
    return 0;
  } catch (const UsageError& error) {
    // Stands ahead of the general handler so that syntax errors also get the usage text.
    err << "ERROR: Invalid syntax: " << error.what() << "\n\n" << kRegUsage;
  } catch (const std::exception& error) {
    err << "ERROR: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace swaptide
