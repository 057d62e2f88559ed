#include "registry_variables.h"

#include <QFileInfo>

#include "registry_data.h"

namespace swaptide {

QString RegistryVendor = QStringLiteral("Merrowdale");
RootKey RegistryRoot = RootKey::kCurrentUser;

namespace {

QString executableBaseName;

HiveProvider& Provider() {
  static HiveProvider provider = CreateSystemHive;
  return provider;
}

}  // namespace

void InitRegistryVariables(const QString& executablePath) {
  const QString fileName = QFileInfo(executablePath).fileName();
  // Only a to z are upper-cased; Linux binaries have no extension, so the bare name counts too.
  QString upper = fileName;
  for (QChar& c : upper) {
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  }
  if (upper == u"FELLGATE.EXE" || upper == u"FELLGATE") {
    RegistryVendor = QStringLiteral("Tarnfield Works");
    RegistryRoot = RootKey::kLocalMachine;
  } else {
    RegistryVendor = QStringLiteral("Merrowdale");
    RegistryRoot = RootKey::kCurrentUser;
  }
  const qsizetype dot = fileName.lastIndexOf(u'.');
  executableBaseName = dot < 0 ? fileName : fileName.left(dot);
}

void SetHiveProvider(HiveProvider provider) {
  Provider() = provider ? std::move(provider) : HiveProvider(CreateSystemHive);
}

QString ProgramKeyPath() {
  return QStringLiteral("\\Software\\") + RegistryVendor + u'\\' + executableBaseName;
}

TRegistryVariable::TRegistryVariable(const QString& name)
    : FName(name), FKeyPath(ProgramKeyPath()), FRootKey(RegistryRoot) {}

std::optional<RegistryValue> TRegistryVariable::Load() const {
  try {
    const std::shared_ptr<RegistryHive> hive = Provider()(FRootKey);
    const QString path = FKeyPath.mid(1);
    if (!hive->KeyExists(path)) return std::nullopt;
    // Read-write on purpose: a key the user may only read yields the defaults.
    const std::unique_ptr<RegistryKey> key = hive->OpenKey(path, RegistryHive::Access::kReadWrite);
    return key ? key->ReadValue(FName) : std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

void TRegistryVariable::Write(const RegistryValue& value) const {
  try {
    Provider()(FRootKey)->SaveValue(FKeyPath.mid(1), FName, value);
  } catch (...) {
    // Settings that cannot be written are lost without a word.
  }
}

TRegistryInteger::TRegistryInteger(const QString& name, std::int32_t defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    FValue = DwordFrom(*stored).value_or(FValue);
  }
}

TRegistryInteger::~TRegistryInteger() { Save(); }

void TRegistryInteger::Save() { Write(DwordValue(FValue)); }

TRegistryString::TRegistryString(const QString& name, const QString& defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    FValue = StringFrom(*stored).value_or(FValue);
  }
}

TRegistryString::~TRegistryString() { Save(); }

void TRegistryString::Save() { Write(StringValue(FValue)); }

}  // namespace swaptide
