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

// Another program writing the store (swaptide-reg, a backup, a slow disk) is waited for at start
// rather than taken for an empty store; a minute in all, however many values find it busy.
constexpr auto kBusyStoreWait = std::chrono::minutes(1);

// What the unit keeps between values, made afresh by InitRegistryVariables.
struct UnitState {
  std::string executableBaseName;
  HiveProvider provider = CreateSystemHive;
  RegistrySaveBatch* activeBatch = nullptr;
  std::optional<std::chrono::steady_clock::time_point> busyWaitEnd;
  bool busyWaitOver = false;
  // A stop came during the wait: the values left are not read either.
  bool busyWaitCalledOff = false;
  std::string storeReadFailure;
};

UnitState& State() {
  static UnitState state;
  return state;
}

// Whether to try a busy store again; says on stderr when the wait starts and when it ends.
bool KeepWaitingFor(const RegistryBusy& busy) {
  UnitState& state = State();
  if (StoreWaitCalledOff()) {
    state.busyWaitCalledOff = true;
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!state.busyWaitEnd) {
    state.busyWaitEnd = now + kBusyStoreWait;
    std::fprintf(stderr, "Waiting up to a minute for the settings store: %s\n", busy.what());
  }
  if (now < *state.busyWaitEnd) return true;
  if (!state.busyWaitOver) {
    state.busyWaitOver = true;
    std::fprintf(stderr, "The settings store stayed busy; what it holds is kept, not read: %s\n",
                 busy.what());
  }
  return false;
}

// Said once: every value finds the same store unreadable. A store that stayed busy has been said
// already.
void NoteReadFailure(const char* why, bool said) {
  std::string& failure = State().storeReadFailure;
  if (!failure.empty()) return;
  failure = why;
  if (!said) std::fprintf(stderr, "%s\n", StoreReadFailureLine().c_str());
}

}  // namespace

RegistrySaveBatch::RegistrySaveBatch() : outer_(State().activeBatch) { State().activeBatch = this; }

RegistrySaveBatch::~RegistrySaveBatch() {
  State().activeBatch = outer_;
  std::map<RootKey, std::vector<ValueSave>> byRoot;
  for (auto& [root, save] : saves_) byRoot[root].push_back(std::move(save));
  for (const auto& [root, saves] : byRoot) {
    try {
      State().provider(root)->SaveValues(saves);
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
  State() = UnitState{};
  State().executableBaseName = fileName.substr(0, fileName.rfind('.'));
}

void SetHiveProvider(HiveProvider provider) {
  State().provider = provider ? std::move(provider) : HiveProvider(CreateSystemHive);
}

const std::string& StoreReadFailure() { return State().storeReadFailure; }

std::string StoreReadFailureLine() {
  return "Cannot read the settings store, so the defaults are used and it is left as it is: " +
         State().storeReadFailure;
}

std::string ProgramKeyPath() {
  return "\\Software\\" + RegistryVendor + '\\' + State().executableBaseName;
}

TRegistryVariable::TRegistryVariable(const std::string& name)
    : FName(name), FKeyPath(ProgramKeyPath()), FRootKey(RegistryRoot) {}

std::optional<RegistryValue> TRegistryVariable::Load() {
  while (!State().busyWaitCalledOff) {
    try {
      const std::shared_ptr<RegistryHive> hive = State().provider(FRootKey);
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

void TRegistryVariable::MarkUnchanged() { unchanged_ = Encoded(); }

void TRegistryVariable::SaveOnDestruction() {
  const RegistryValue value = Encoded();
  Write(value, unchanged_ == value);
}

void TRegistryVariable::Write(const RegistryValue& value, bool onlyWhereAbsent) const {
  if (loadFailed_ || forgotten_) return;
  ValueSave save{FKeyPath.substr(1), FName, value, onlyWhereAbsent};
  if (RegistrySaveBatch* batch = State().activeBatch) {
    batch->saves_.push_back({FRootKey, std::move(save)});
    return;
  }
  try {
    State().provider(FRootKey)->SaveValues({save});
  } catch (...) {
    // A single save, such as the directory's when the pointer leaves its field, is lost
    // without a word; the close's batch says so.
  }
}

namespace {

// A string loaded like the others, with nothing to write.
class ReadOnlyString : public TRegistryVariable {
 public:
  explicit ReadOnlyString(const std::string& name) : TRegistryVariable(name) {}
  std::string Read() {
    const std::optional<RegistryValue> stored = Load();
    return stored ? StringFrom(*stored).value_or(std::string()) : std::string();
  }
  void Save() override {}

 protected:
  RegistryValue Encoded() const override { return StringValue({}); }
};

}  // namespace

std::string ReadRegistryString(const std::string& name) { return ReadOnlyString(name).Read(); }

TRegistryInteger::TRegistryInteger(const std::string& name, std::int32_t defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    if (const std::optional<std::int32_t> value = DwordFrom(*stored)) {
      FValue = *value;
      loaded_ = true;
    }
  }
}

TRegistryInteger::~TRegistryInteger() { SaveOnDestruction(); }

void TRegistryInteger::Save() { Write(Encoded()); }

RegistryValue TRegistryInteger::Encoded() const { return DwordValue(FValue); }

TRegistryString::TRegistryString(const std::string& name, const std::string& defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  if (const std::optional<RegistryValue> stored = Load()) {
    if (std::optional<std::string> value = StringFrom(*stored)) {
      FValue = std::move(*value);
      loaded_ = true;
    }
  }
}

TRegistryString::~TRegistryString() { SaveOnDestruction(); }

void TRegistryString::Save() { Write(Encoded()); }

RegistryValue TRegistryString::Encoded() const { return StringValue(FValue); }

}  // namespace swaptide
