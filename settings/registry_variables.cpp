#include "registry_variables.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "registry_data.h"
#include "station_copy_name.h"
#include "store_wait.h"

namespace swaptide {

std::string RegistryVendor = "Merrowdale";
RootKey RegistryRoot = RootKey::kCurrentUser;

namespace {

std::string executableBaseName;

HiveProvider& Provider() {
  static HiveProvider provider = CreateSystemHive;
  return provider;
}

// Another program writing the store (swaptide-reg, a backup, a slow disk) is waited for at start
// rather than taken for an empty store; a minute in all, however many values find it busy.
constexpr auto kBusyStoreWait = std::chrono::minutes(1);
std::optional<std::chrono::steady_clock::time_point> busyWaitEnd;
bool busyWaitOver = false;
// A stop came during the wait: the values left are not read either.
bool busyWaitCalledOff = false;

// Whether to try a busy store again; says on stderr when the wait starts and when it ends.
bool KeepWaitingFor(const RegistryBusy& busy) {
  if (StoreWaitCalledOff()) {
    busyWaitCalledOff = true;
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!busyWaitEnd) {
    busyWaitEnd = now + kBusyStoreWait;
    std::fprintf(stderr, "Waiting up to a minute for the settings store: %s\n", busy.what());
  }
  if (now < *busyWaitEnd) return true;
  if (!busyWaitOver) {
    busyWaitOver = true;
    std::fprintf(stderr, "The settings store stayed busy; what it holds is kept, not read: %s\n",
                 busy.what());
  }
  return false;
}

RegistrySaveBatch* activeBatch = nullptr;

std::string storeReadFailure;

// Said once: every value finds the same store unreadable. A store that stayed busy has been said
// already.
void NoteReadFailure(const char* why, bool said) {
  if (!storeReadFailure.empty()) return;
  storeReadFailure = why;
  if (!said) std::fprintf(stderr, "%s\n", StoreReadFailureLine().c_str());
}

}  // namespace

RegistrySaveBatch::RegistrySaveBatch() : outer_(activeBatch) { activeBatch = this; }

RegistrySaveBatch::~RegistrySaveBatch() {
  activeBatch = outer_;
  std::map<RootKey, std::vector<ValueSave>> byRoot;
  for (auto& [root, save] : saves_) byRoot[root].push_back(std::move(save));
  for (const auto& [root, saves] : byRoot) {
    try {
      Provider()(root)->SaveValues(saves);
    } catch (const std::exception& error) {
      // The program shows no registry error; a service's log still learns of it.
      std::fprintf(stderr, "Cannot save the settings: %s\n", error.what());
    }
  }
}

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
  storeReadFailure.clear();
  busyWaitCalledOff = false;
}

void SetHiveProvider(HiveProvider provider) {
  Provider() = provider ? std::move(provider) : HiveProvider(CreateSystemHive);
}

const std::string& StoreReadFailure() { return storeReadFailure; }

std::string StoreReadFailureLine() {
  return "Cannot read the settings store, so the defaults are used and it is left as it is: " +
         storeReadFailure;
}

std::string ProgramKeyPath() { return "\\Software\\" + RegistryVendor + '\\' + executableBaseName; }

TRegistryVariable::TRegistryVariable(const std::string& name)
    : FName(name), FKeyPath(ProgramKeyPath()), FRootKey(RegistryRoot) {}

std::optional<RegistryValue> TRegistryVariable::Load() {
  while (!busyWaitCalledOff) {
    try {
      const std::shared_ptr<RegistryHive> hive = Provider()(FRootKey);
      const std::string path = FKeyPath.substr(1);
      if (!hive->KeyExists(path)) return std::nullopt;
      // Read-write on purpose: a key the user may only read yields the defaults.
      const std::unique_ptr<RegistryKey> key =
          hive->OpenKey(path, RegistryHive::Access::kReadWrite);
      return key ? key->ReadValue(FName) : std::nullopt;
    } catch (const RegistryBusy& busy) {
      if (KeepWaitingFor(busy)) continue;
      NoteReadFailure(busy.what(), true);
    } catch (const std::exception& error) {
      NoteReadFailure(error.what(), false);
    }
    loadFailed_ = true;
    return std::nullopt;
  }
  loadFailed_ = true;
  return std::nullopt;
}

void TRegistryVariable::Write(const RegistryValue& value) const {
  if (loadFailed_) return;
  if (activeBatch) {
    activeBatch->saves_.push_back({FRootKey, {FKeyPath.substr(1), FName, value}});
    return;
  }
  try {
    Provider()(FRootKey)->SaveValue(FKeyPath.substr(1), FName, value);
  } catch (...) {
    // A single save, such as the directory's when the pointer leaves its field, is lost
    // without a word; the close's batch says so.
  }
}

TRegistryInteger::TRegistryInteger(const std::string& name, std::int32_t defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    if (const std::optional<std::int32_t> value = DwordFrom(*stored)) {
      FValue = *value;
      loaded_ = true;
    }
  }
}

TRegistryInteger::~TRegistryInteger() { Save(); }

void TRegistryInteger::Save() { Write(DwordValue(FValue)); }

TRegistryString::TRegistryString(const std::string& name, const std::string& defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    if (std::optional<std::string> value = StringFrom(*stored)) {
      FValue = std::move(*value);
      loaded_ = true;
    }
  }
}

TRegistryString::~TRegistryString() { Save(); }

void TRegistryString::Save() { Write(StringValue(FValue)); }

}  // namespace swaptide
