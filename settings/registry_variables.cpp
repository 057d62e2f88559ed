#include "settings/registry_variables.h"

#include <chrono>
#include <filesystem>
#include <map>

#include "settings/registry_data.h"
#include "settings/station_copy_name.h"
#include "settings/store_wait.h"
#include "system/diagnostics.h"

namespace swaptide {

std::string RegistryVendor = "Merrowdale";
RootKey RegistryRoot = RootKey::kCurrentUser;

namespace {

// Another program writing the store (swaptide-reg, a backup, a slow disk) is waited for rather
// than taken for an empty store or given up on: a minute in all at start, however many values
// find it busy, and a minute at the close, within a supervisor's time to stop (systemd's default
// is 90 s, as the packaged unit has it).
constexpr auto kBusyStoreWait = std::chrono::minutes(1);

// A wait for a busy store, said when it starts; what comes of it is said apart.
struct BusyWait {
  std::optional<std::chrono::steady_clock::time_point> end;
  // Whether to try again.
  bool Again(const RegistryBusy& busy, const char* starting) {
    const auto now = std::chrono::steady_clock::now();
    if (!end) {
      end = now + kBusyStoreWait;
      PrintDiagnostic(LogPriority::kInfo, std::string(starting) + ": " + busy.what());
    }
    return now < *end;
  }
};

// What the unit keeps between values, made afresh by InitRegistryVariables.
struct UnitState {
  std::string executableBaseName;
  HiveProvider provider = CreateSystemHive;
  RegistrySaveBatch* activeBatch = nullptr;
  BusyWait startWait;
  bool busyWaitOver = false;
  // A stop came during the wait: the values left are not read either.
  bool busyWaitCalledOff = false;
  std::string storeReadFailure;
};

UnitState& State() {
  static UnitState state;
  return state;
}

// Whether to try a busy store again at start; says when the wait starts and when it is given up:
// the program then goes on without its settings, as with a store that cannot be read.
bool KeepWaitingFor(const RegistryBusy& busy) {
  UnitState& state = State();
  if (StoreWaitCalledOff()) {
    state.busyWaitCalledOff = true;
    return false;
  }
  if (state.startWait.Again(busy, "Waiting up to a minute for the settings store")) return true;
  if (!state.busyWaitOver) {
    state.busyWaitOver = true;
    PrintDiagnostic(LogPriority::kError,
                    std::string("The settings store stayed busy; what it holds is kept, not read: ") +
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
  if (!said) PrintDiagnostic(LogPriority::kError, StoreReadFailureLine());
}

// The saves of one hive, a busy store waited for; what was not stored is said as an error.
bool SaveAll(RegistryHive& hive, const std::vector<ValueSave>& saves) {
  BusyWait wait;
  std::vector<std::string> notSaved;
  std::string why;
  for (;;) {
    try {
      hive.SaveValues(saves);
      return true;
    } catch (const RegistryBusy& busy) {
      if (wait.Again(busy, "Waiting up to a minute for the settings store to save the settings")) {
        continue;
      }
      why = busy.what();
    } catch (const SavesRefused& refused) {
      why = refused.what();
      notSaved = refused.notSaved;
    } catch (const std::exception& error) {
      why = error.what();
    }
    break;
  }
  // A store with transactions stored none of them.
  if (notSaved.empty()) {
    for (const ValueSave& save : saves) notSaved.push_back(save.name);
  }
  std::string names;
  for (const std::string& name : notSaved) names += (names.empty() ? "" : ", ") + name;
  // The program shows no registry error; a service's log still learns of it.
  PrintDiagnostic(LogPriority::kError,
                  "Cannot save the settings (not saved: " + names + "): " + why);
  return false;
}

}  // namespace

RegistrySaveBatch::RegistrySaveBatch() : outer_(State().activeBatch) { State().activeBatch = this; }

RegistrySaveBatch::~RegistrySaveBatch() { Commit(); }

bool RegistrySaveBatch::Commit() {
  if (committed_) return *committed_;
  if (State().activeBatch == this) State().activeBatch = outer_;
  std::map<RootKey, std::vector<ValueSave>> byRoot;
  for (auto& [root, save] : saves_) byRoot[root].push_back(std::move(save));
  saves_.clear();
  bool saved = true;
  for (const auto& [root, saves] : byRoot) {
    try {
      saved = SaveAll(*State().provider(root), saves) && saved;
    } catch (const std::exception& error) {
      PrintDiagnostic(LogPriority::kError, std::string("Cannot save the settings: ") + error.what());
      saved = false;
    }
  }
  committed_ = saved;
  return saved;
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

void TRegistryVariable::Settle() { known_ = Encoded(); }

void TRegistryVariable::TakeAsDefault() { known_ = Encoded(); }

void TRegistryVariable::WriteByRule() {
  if (loadFailed_ || forgotten_) return;
  const RegistryValue value = Encoded();
  ValueSave save{FKeyPath.substr(1), FName, value};
  if (value == known_) save.keepStored = Usable();
  if (RegistrySaveBatch* batch = State().activeBatch) {
    batch->saves_.push_back({FRootKey, std::move(save)});
    // A batch is the close's, which no value outlives.
    known_ = value;
    return;
  }
  try {
    State().provider(FRootKey)->SaveValues({save});
    known_ = value;
  } catch (...) {
    // A single save, such as the directory's when the pointer leaves its field, is lost
    // without a word; still unwritten, it counts as changed at the close, whose batch says so.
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
  StoredValueTest Usable() const override { return {}; }
};

}  // namespace

std::string ReadRegistryString(const std::string& name) { return ReadOnlyString(name).Read(); }

TRegistryInteger::TRegistryInteger(const std::string& name, std::int32_t defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  const std::optional<RegistryValue> stored = Load();
  if (stored) {
    if (const std::optional<std::int32_t> value = DwordFrom(*stored)) {
      FValue = *value;
      loaded_ = true;
    }
  }
  Settle();
}

TRegistryInteger::~TRegistryInteger() { WriteByRule(); }

void TRegistryInteger::Save() { WriteByRule(); }

void TRegistryInteger::AcceptOnly(std::int32_t first, std::int32_t last) {
  range_.emplace(first, last);
}

RegistryValue TRegistryInteger::Encoded() const { return DwordValue(FValue); }

StoredValueTest TRegistryInteger::Usable() const {
  return [range = range_](const RegistryValue& stored) {
    const std::optional<std::int32_t> value = DwordFrom(stored);
    return value && (!range || (*value >= range->first && *value <= range->second));
  };
}

TRegistryString::TRegistryString(const std::string& name, const std::string& defaultValue)
    : TRegistryVariable(name), FValue(defaultValue) {
  const std::optional<RegistryValue> stored = Load();
  if (stored) {
    if (std::optional<std::string> value = StringFrom(*stored)) {
      FValue = std::move(*value);
      loaded_ = true;
    }
  }
  Settle();
}

TRegistryString::~TRegistryString() { WriteByRule(); }

void TRegistryString::Save() { WriteByRule(); }

RegistryValue TRegistryString::Encoded() const { return StringValue(FValue); }

// A REG_SZ exactly as our own save of its text makes it: not an expandable string, which the
// program would not expand, nor one that reads as empty from other bytes (an empty REG_BINARY),
// cut at an inner null, missing its null or with an odd byte.
StoredValueTest TRegistryString::Usable() const {
  return [](const RegistryValue& stored) {
    const std::optional<std::string> text = StringFrom(stored);
    return text && StringValue(*text) == stored;
  };
}

}  // namespace swaptide
