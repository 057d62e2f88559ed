#include "reg_syntax.h"

#include "reg_value_text.h"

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

void ParseKey(const QString& key, RegRequest& request) {
  const QString hive = key.section(u'\\', 0, 0).toUpper();
  if (hive == u"HKCU" || hive == u"HKEY_CURRENT_USER") {
    request.root = RootKey::kCurrentUser;
  } else if (hive == u"HKLM" || hive == u"HKEY_LOCAL_MACHINE") {
    request.root = RootKey::kLocalMachine;
  } else {
    throw UsageError("the key must begin with HKCU or HKLM: " + key.toStdString());
  }
  const QString keyPath = key.section(u'\\', 1).split(u'\\', Qt::SkipEmptyParts).join(u'\\');
  if (keyPath.isEmpty()) throw UsageError("give a key below the hive: " + key.toStdString());
  request.keyPath = keyPath.toStdString();
  request.keyName =
      (request.root == RootKey::kCurrentUser ? QStringLiteral("HKEY_CURRENT_USER\\")
                                             : QStringLiteral("HKEY_LOCAL_MACHINE\\")) +
      keyPath;
}

RegRequest::Operation OperationNamed(const QString& name) {
  const QString lower = name.toLower();
  if (lower == u"query") return RegRequest::Operation::kQuery;
  if (lower == u"add") return RegRequest::Operation::kAdd;
  if (lower == u"delete") return RegRequest::Operation::kDelete;
  throw UsageError("unknown operation: " + name.toStdString());
}

}  // namespace

RegRequest ParseRegArguments(const QStringList& args) {
  if (args.size() < 2) throw UsageError("give an operation and a key");
  RegRequest request;
  request.operation = OperationNamed(args[0]);
  ParseKey(args[1], request);

  std::optional<QString> valueName;
  std::optional<QString> typeName;
  std::optional<QString> data;
  for (qsizetype i = 2; i < args.size(); ++i) {
    const QString option = args[i].toLower();
    if (option == u"/f") {
      if (request.force) throw UsageError("/f given twice");
      request.force = true;
      continue;
    }
    std::optional<QString>* slot = option == u"/v"   ? &valueName
                                   : option == u"/t" ? &typeName
                                   : option == u"/d" ? &data
                                                     : nullptr;
    if (!slot) throw UsageError("unknown option: " + args[i].toStdString());
    if (slot->has_value()) throw UsageError(args[i].toStdString() + " given twice");
    if (i + 1 == args.size()) throw UsageError(args[i].toStdString() + " needs a value");
    *slot = args[++i];
  }

  if (valueName) request.valueName = valueName->toStdString();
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
      if (!type) throw UsageError("unknown type: " + typeName->toStdString());
      request.value = ValueFromText(*type, *data);
      break;
    }
  }
  return request;
}

}  // namespace swaptide
