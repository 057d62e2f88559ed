/*
 * Turns the arguments of swaptide-reg into a checked RegRequest, or throws before a request
 * exists. ParseRegArguments names the operation first, then has ParseKey fill in root, path and
 * printed name, and then gathers the options in whatever order they come. Only once the options
 * are known does it check them against the operation and, for add, convert the data through
 * ValueFromText.
 */
#include "tools/reg_syntax.h"

#include "text/fold_case.h"
#include "tools/reg_value_text.h"

namespace swaptide {

const char kRegUsage[] = R"(Usage:
  swaptide-reg query KEY [/v NAME]
  swaptide-reg add KEY /v NAME /t REG_SZ|REG_EXPAND_SZ|REG_DWORD|REG_BINARY /d DATA [/f]
  swaptide-reg delete KEY [/v NAME] [/f]

KEY is HKCU\path or HKLM\path (or HKEY_CURRENT_USER\path, HKEY_LOCAL_MACHINE\path), for
example "HKCU\Software\Merrowdale\swaptide". Key and value names ignore letter case.
REG_DWORD data is decimal (0 to 4294967295) or hex (0x0 to 0xffffffff); REG_BINARY data is
pairs of hex digits, e.g. 0A1B.

Without /f, add over an existing value and delete ask "(Yes/No)?" when standard input is a
terminal. Without a terminal (a service, a script, a pipe) they refuse with an error and change
nothing; give /f to go ahead unasked.

The stores are $SWAPTIDE_REGISTRY_DIR/<hive>.db when that is set, otherwise
$XDG_CONFIG_HOME/swaptide/HKEY_CURRENT_USER.db and /var/lib/swaptide/HKEY_LOCAL_MACHINE.db.
Exit status: 0 on success, 1 on any error; nothing is written after an error.
)";

namespace {

// The parts of `text` between backslashes, empty ones included.
std::vector<std::string> Split(const std::string& text) {
  // Starting with one empty part means even an empty text yields a part, so ParseKey can take
  // front() unchecked.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool SameIgnoringCase(const std::string& a, const char* b) { return FoldCase(a) == FoldCase(b); }

void ParseKey(const std::string& key, RegRequest& request) {
  const std::vector<std::string> parts = Split(key);
  const std::string& hive = parts.front();
  if (SameIgnoringCase(hive, "HKCU") || SameIgnoringCase(hive, "HKEY_CURRENT_USER")) {
    request.root = RootKey::kCurrentUser;
  } else if (SameIgnoringCase(hive, "HKLM") || SameIgnoringCase(hive, "HKEY_LOCAL_MACHINE")) {
    request.root = RootKey::kLocalMachine;
  } else {
    throw UsageError("the key must begin with HKCU or HKLM: " + key);
  }
  std::string keyPath;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    if (!keyPath.empty()) keyPath += '\\';
    keyPath += parts[i];
  }
  // A hive alone, or one followed only by backslashes, ends up here, so no operation can address a
  // whole hive.
  if (keyPath.empty()) throw UsageError("give a key below the hive: " + key);
  request.keyPath = keyPath;
  request.keyName =
      (request.root == RootKey::kCurrentUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\") +
      keyPath;
}

RegRequest::Operation OperationNamed(const std::string& name) {
  if (SameIgnoringCase(name, "query")) return RegRequest::Operation::kQuery;
  if (SameIgnoringCase(name, "add")) return RegRequest::Operation::kAdd;
  if (SameIgnoringCase(name, "delete")) return RegRequest::Operation::kDelete;
  throw UsageError("unknown operation: " + name);
}

}  // namespace

RegRequest ParseRegArguments(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("give an operation and a key");
  // operation and root have no default; the next two calls either set them or throw.
  RegRequest request;
  request.operation = OperationNamed(args[0]);
  ParseKey(args[1], request);

  std::optional<std::string> valueName;
  std::optional<std::string> typeName;
  std::optional<std::string> data;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string option = FoldCase(args[i]);
    if (option == "/f") {
      if (request.force) throw UsageError("/f given twice");
      request.force = true;
      continue;
    }
    // Points at the variable the option fills; a null pointer marks an unknown option.
    std::optional<std::string>* slot = option == "/v"   ? &valueName
                                       : option == "/t" ? &typeName
                                       : option == "/d" ? &data
                                                        : nullptr;
    if (!slot) throw UsageError("unknown option: " + args[i]);
    if (slot->has_value()) throw UsageError(args[i] + " given twice");
    // The argument after an option is its value whatever it looks like: /d /f makes "/f" the data
    // and does not set force.
    if (i + 1 == args.size()) throw UsageError(args[i] + " needs a value");
    *slot = args[++i];
  }

  // An empty name after /v is still a name given, distinct from no /v at all, and so satisfies the
  // check for add.
  request.valueName = valueName;
  switch (request.operation) {
    case RegRequest::Operation::kQuery:
      if (typeName || data || request.force) throw UsageError("query takes only /v");
      break;
    case RegRequest::Operation::kDelete:
      if (typeName || data) throw UsageError("delete takes only /v and /f");
      break;
    case RegRequest::Operation::kAdd: {
      if (!request.valueName || !typeName || !data) throw UsageError("add needs /v, /t and /d");
      const std::optional<ValueType> type = TypeFromName(*typeName);
      if (!type) throw UsageError("unknown type: " + *typeName);
      // Data that does not fit the type leaves here as std::invalid_argument, not as UsageError.
      request.value = ValueFromText(*type, *data);
      break;
    }
  }
  return request;
}

}  // namespace swaptide
