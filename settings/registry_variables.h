#pragma once
// Typed values kept under the program's registry key: loaded when made, written by Save() and
// when destroyed. Every registry failure is silent: a load keeps the default, a save is lost.

#include <cstdint>
#include <optional>
#include <string>

#include "registry_hive.h"

namespace swaptide {

// Fixed once by InitRegistryVariables, before any value exists.
extern std::string RegistryVendor;
extern RootKey RegistryRoot;

// Takes the name the program was started as (a path will do): its file name picks vendor and
// hive, its base name ends the key path.
void InitRegistryVariables(const std::string& executablePath);

// The key every value lives under, below its hive: "\Software\<vendor>\<base name>".
std::string ProgramKeyPath();

// Where the values find their hive; tests install their own. An empty provider restores the
// platform's hive.
void SetHiveProvider(HiveProvider provider);

class TRegistryVariable {
 public:
  explicit TRegistryVariable(const std::string& name);
  virtual ~TRegistryVariable() = default;
  TRegistryVariable(const TRegistryVariable&) = delete;
  TRegistryVariable& operator=(const TRegistryVariable&) = delete;

  // Writes the current value now, creating the key if needed.
  virtual void Save() = 0;

 protected:
  // The stored value, if the key opens for reading and writing and holds one.
  std::optional<RegistryValue> Load() const;
  void Write(const RegistryValue& value) const;

  std::string FName;
  std::string FKeyPath;  // "\Software\<vendor>\<base name>"
  RootKey FRootKey;
};

class TRegistryInteger : public TRegistryVariable {
 public:
  TRegistryInteger(const std::string& name, std::int32_t defaultValue);
  ~TRegistryInteger() override;
  void Save() override;

  std::int32_t FValue;
};

class TRegistryString : public TRegistryVariable {
 public:
  TRegistryString(const std::string& name, const std::string& defaultValue);
  ~TRegistryString() override;
  void Save() override;

  std::string FValue;  // UTF-8
};

}  // namespace swaptide
