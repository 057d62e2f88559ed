#include "registry_variables.h"

#include <filesystem>

#include "registry_data.h"
#include "station_copy_name.h"

namespace swaptide {

std::string RegistryVendor = "Merrowdale";
RootKey RegistryRoot = RootKey::kCurrentUser;

namespace {

std::string executableBaseName;

HiveProvider& Provider() {
  static HiveProvider provider = CreateSystemHive;
  return provider;
}

}  // namespace

void InitRegistryVariables(const std::string& executablePath) {
  // Cut at the separators by hand: std::filesystem reads a narrow path in the ANSI code page on
  // Windows, which would garble a UTF-8 name.
  const std::string separators{'/', char(std::filesystem::path::preferred_separator)};
  const std::string fileName = executablePath.substr(executablePath.find_last_of(separators) + 1);
  // Only a to z are upper-cased.
  std::string upper = fileName;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (IsStationCopyName(upper)) {
    RegistryVendor = "Tarnfield Works";
    RegistryRoot = RootKey::kLocalMachine;
  } else {
    RegistryVendor = "Merrowdale";
    RegistryRoot = RootKey::kCurrentUser;
  }
  executableBaseName = fileName.substr(0, fileName.rfind('.'));
}

void SetHiveProvider(HiveProvider provider) {
  Provider() = provider ? std::move(provider) : HiveProvider(CreateSystemHive);
}

std::string ProgramKeyPath() { return "\\Software\\" + RegistryVendor + '\\' + executableBaseName; }

TRegistryVariable::TRegistryVariable(const std::string& name)
    : FName(name), FKeyPath(ProgramKeyPath()), FRootKey(RegistryRoot) {}

std::optional<RegistryValue> TRegistryVariable::Load() const {
  try {
    const std::shared_ptr<RegistryHive> hive = Provider()(FRootKey);
    const std::string path = FKeyPath.substr(1);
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
    Provider()(FRootKey)->SaveValue(FKeyPath.substr(1), FName, value);
  } catch (...) {
    // Settings that cannot be written are lost without a word.
  }
}

TRegistryInteger::TRegistryInteger(const std::string& name, std::int32_t defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    FValue = DwordFrom(*stored).value_or(FValue);
  }
}

TRegistryInteger::~TRegistryInteger() { Save(); }

void TRegistryInteger::Save() { Write(DwordValue(FValue)); }

TRegistryString::TRegistryString(const std::string& name, const std::string& defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    FValue = StringFrom(*stored).value_or(FValue);
  }
}

TRegistryString::~TRegistryString() { Save(); }

void TRegistryString::Save() { Write(StringValue(FValue)); }

}  // namespace swaptide
