#pragma once
// Typed values kept under the program's registry key: loaded when made, written by Save() and
// when destroyed (once marked unchanged, and still so, only where the store holds none).
// Registry failures are silent but for three, each said on stderr: a store another program holds
// is waited for, a store that cannot be read is named with the reason, once, and a batch of saves
// that fails says so. A value whose load failed keeps its default and is never written: what the
// store holds survives.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "registry_hive.h"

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
// The line that says so, as standard error has it once the failure is found.
std::string StoreReadFailureLine();

// Where the values find their hive; tests install their own. An empty provider restores the
// platform's hive.
void SetHiveProvider(HiveProvider provider);

// The string value `name` under the program's key, for a value the program reads at start and
// never writes (StatusFile, which an operator sets); empty when there is none or it is no string.
std::string ReadRegistryString(const std::string& name);

// While one exists, the values' saves are held back and written together when it ends, in one
// transaction of the store: all or none, and one sync. A failure is said in one line on stderr,
// never in a box. A batch made while another exists holds the saves until it ends itself.
class RegistrySaveBatch {
 public:
  RegistrySaveBatch();
  ~RegistrySaveBatch();
  RegistrySaveBatch(const RegistrySaveBatch&) = delete;
  RegistrySaveBatch& operator=(const RegistrySaveBatch&) = delete;

 private:
  friend class TRegistryVariable;
  RegistrySaveBatch* outer_;
  std::vector<std::pair<RootKey, ValueSave>> saves_;
};

class TRegistryVariable {
 public:
  explicit TRegistryVariable(const std::string& name);
  virtual ~TRegistryVariable() = default;
  TRegistryVariable(const TRegistryVariable&) = delete;
  TRegistryVariable& operator=(const TRegistryVariable&) = delete;

  // Writes the current value now, creating the key if needed; within a batch, when it ends.
  // Nothing when the load failed.
  virtual void Save() = 0;

  // Takes the current value as the one this run started from. While it stays so, destroying the
  // variable writes it only where the store holds no value of its name: an edit that another
  // program (swaptide-reg, a second copy) made meanwhile is kept.
  void MarkUnchanged();

  // Writes nothing from here on, destroyed or saved: what the store holds now is to be read
  // again in its place.
  void Forget() { forgotten_ = true; }

  // Whether the store held a value of the variable's type when it was made.
  bool Loaded() const { return loaded_; }

 protected:
  // The stored value, if the key opens for reading and writing and holds one. A store that
  // another program holds is waited for, at most a minute in all for the whole program.
  std::optional<RegistryValue> Load();
  void Write(const RegistryValue& value, bool onlyWhereAbsent = false) const;
  // What destroying the variable writes: as Save(), or only where absent while unchanged.
  void SaveOnDestruction();
  // The current value as the store holds it.
  virtual RegistryValue Encoded() const = 0;

  std::string FName;
  std::string FKeyPath;  // "\Software\<vendor>\<base name>"
  RootKey FRootKey;
  bool loaded_ = false;

 private:
  // The store failed to read (as opposed to holding no value): writing the default back would
  // destroy what it holds.
  bool loadFailed_ = false;
  bool forgotten_ = false;
  std::optional<RegistryValue> unchanged_;
};

class TRegistryInteger : public TRegistryVariable {
 public:
  TRegistryInteger(const std::string& name, std::int32_t defaultValue);
  ~TRegistryInteger() override;
  void Save() override;

  std::int32_t FValue;

 protected:
  RegistryValue Encoded() const override;
};

class TRegistryString : public TRegistryVariable {
 public:
  TRegistryString(const std::string& name, const std::string& defaultValue);
  ~TRegistryString() override;
  void Save() override;

  std::string FValue;  // UTF-8

 protected:
  RegistryValue Encoded() const override;
};

}  // namespace swaptide
