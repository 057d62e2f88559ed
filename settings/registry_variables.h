#pragma once
// Typed values kept under the program's registry key: loaded when made, written by Save() and
// when destroyed, both by the one rule that TRegistryVariable states.
// Registry failures are silent but for three, each said through PrintDiagnostic: a store another
// program holds is waited for, a store that cannot be read is named with the reason, once, and a
// batch of saves that fails says so. A value whose load failed keeps its default and is never
// written: what the store holds survives.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/registry_hive.h"

namespace swaptide {

// Fixed once by InitRegistryVariables, before any value exists.
extern std::string RegistryVendor;
extern RootKey RegistryRoot;

// Takes the name the program was started as (a path will do): its file name picks vendor and
// hive, its base name ends the key path. Starts the unit afresh: the platform's hive, no batch,
// no wait for a busy store spent, no read failure.
void InitRegistryVariables(const std::string& executablePath);

// The key every value lives under, below its hive: "\Software\<vendor>\<base name>".
std::string ProgramKeyPath();

// Why a value could not be read from the store ("<store>: <reason>"), the first time one could
// not since InitRegistryVariables; empty while every load has succeeded or found nothing stored.
const std::string& StoreReadFailure();
// The line that says so, as PrintDiagnostic was given it once the failure was found.
std::string StoreReadFailureLine();

// Where the values find their hive; tests install their own. An empty provider restores the
// platform's hive.
void SetHiveProvider(HiveProvider provider);

// The string value `name` under the program's key, for a value the program reads at start and
// never writes (StatusFile, which an operator sets); empty when there is none or it is no string.
std::string ReadRegistryString(const std::string& name);

// While one exists, the values' saves are held back and written together by Commit(), in one
// transaction of the store: all or none, and one sync. A store another program holds is waited
// for, a minute at most as at start; a failure is said in one line, as an error, naming the
// values not saved, never in a box. A batch made while another exists holds the saves until it
// commits itself.
class RegistrySaveBatch {
 public:
  RegistrySaveBatch();
  // Commits, unless that has been done.
  ~RegistrySaveBatch();
  RegistrySaveBatch(const RegistrySaveBatch&) = delete;
  RegistrySaveBatch& operator=(const RegistrySaveBatch&) = delete;

  // Writes what was held back; false when not all of it reached the store. Once; later calls
  // give the same answer.
  bool Commit();

 private:
  friend class TRegistryVariable;
  RegistrySaveBatch* outer_;
  std::vector<std::pair<RootKey, ValueSave>> saves_;
  std::optional<bool> committed_;
};

// One rule decides every write, by Save() and by destruction alike: a value that differs from
// what this copy last read from or wrote to the store (the user changed it since) is written as
// it is; one that does not is written only where the store holds none of its name, or one the
// program cannot use (another type, bytes that no save of ours makes, an integer it cannot take),
// so an edit another program made meanwhile, in a form the program can use, stands. Each write
// is then what this copy last wrote.
class TRegistryVariable {
 public:
  explicit TRegistryVariable(const std::string& name);
  virtual ~TRegistryVariable() = default;
  TRegistryVariable(const TRegistryVariable&) = delete;
  TRegistryVariable& operator=(const TRegistryVariable&) = delete;

  // Writes the current value by the rule now, creating the key if needed; within a batch, when
  // it commits. Nothing when the load failed.
  virtual void Save() = 0;

  // The present value is the owner's default for one the store gave nothing usable for: not a
  // change of the user's, so it is written as a value left as read is, where the store holds
  // none the program can use, and an operator's value stored meanwhile stands.
  void TakeAsDefault();

  // Writes nothing from here on, destroyed or saved: what the store holds now is to be read
  // again in its place.
  void Forget() { forgotten_ = true; }

  // Whether the store held a value of the variable's type when it was made.
  bool Loaded() const { return loaded_; }

 protected:
  // The stored value, if the key opens for reading and writing and holds one. A store that
  // another program holds is waited for, at most a minute in all for the whole program.
  std::optional<RegistryValue> Load();
  // After the load: what this copy read is the value as loaded, the stored one as the program
  // reads it or, where the store held none it can read, the default. Whether the form the store
  // holds can be used is asked at each write, so one an operator mends meanwhile stands.
  void Settle();
  // Save() and destruction: the rule above.
  void WriteByRule();
  // The current value as the store holds it.
  virtual RegistryValue Encoded() const = 0;
  // Which stored values the program can use as they stand.
  virtual StoredValueTest Usable() const = 0;

  std::string FName;
  std::string FKeyPath;  // "\Software\<vendor>\<base name>"
  RootKey FRootKey;
  bool loaded_ = false;

 private:
  // The store failed to read (as opposed to holding no value): writing the default back would
  // destroy what it holds.
  bool loadFailed_ = false;
  bool forgotten_ = false;
  // What this copy last read from the store or wrote to it, in the form our save gives it.
  RegistryValue known_;
};

class TRegistryInteger : public TRegistryVariable {
 public:
  TRegistryInteger(const std::string& name, std::int32_t defaultValue);
  ~TRegistryInteger() override;
  void Save() override;

  // Only `first` to `last` are of use in the store (a list's item indexes): another integer
  // found there is replaced by the next write, changed or not.
  void AcceptOnly(std::int32_t first, std::int32_t last);

  std::int32_t FValue;

 protected:
  RegistryValue Encoded() const override;
  StoredValueTest Usable() const override;

 private:
  std::optional<std::pair<std::int32_t, std::int32_t>> range_;
};

class TRegistryString : public TRegistryVariable {
 public:
  TRegistryString(const std::string& name, const std::string& defaultValue);
  ~TRegistryString() override;
  void Save() override;

  std::string FValue;  // UTF-8

 protected:
  RegistryValue Encoded() const override;
  StoredValueTest Usable() const override;
};

}  // namespace swaptide
