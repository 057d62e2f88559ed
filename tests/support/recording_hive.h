#pragma once
// An in-memory hive that records every write, for what a real store cannot show on demand: the
// order of the writes, a hive that may only be read, a write that fails.

#include <memory>
#include <string>
#include <vector>

#include "settings/registry_hive.h"
#include "settings/registry_variables.h"

namespace swaptide {

class RecordingHive : public RegistryHive {
 public:
  struct Write {
    std::string keyPath;  // as given to CreateKey, OpenKey or SaveValue
    std::string name;
    RegistryValue value;
  };

  // Every WriteValue and SaveValue that succeeded, and each value a SaveValues stored, oldest
  // first.
  std::vector<Write> writes;
  // How many changes reached the store: one for each WriteValue, SaveValue and SaveValues.
  int transactions = 0;
  // Read-write opens, creates and deletes throw, as for a key the user may only read.
  bool readOnly = false;
  // WriteValue, SaveValue and SaveValues throw, as on a full disk; SaveValues writes nothing.
  bool failWrites = false;
  // KeyExists and OpenKey throw, as for a store that cannot be read.
  bool failReads = false;
  // The next this many calls of KeyExists and OpenKey throw RegistryBusy, as while another
  // program holds the store.
  int busyReads = 0;
  // Keys (in any letter case) into which no value may be written, as keys the user may only read:
  // WriteValue and SaveValue throw, and so does SaveValues, which then writes nothing.
  std::vector<std::string> readOnlyKeys;

  // Sets a value directly, creating its key, without recording it.
  void Put(const std::string& path, const std::string& name, const RegistryValue& value);
  // The stored value, or nullopt.
  std::optional<RegistryValue> Get(const std::string& path, const std::string& name) const;

  bool KeyExists(const std::string& path) override;
  std::unique_ptr<RegistryKey> OpenKey(const std::string& path, Access access) override;
  std::unique_ptr<RegistryKey> CreateKey(const std::string& path) override;
  void SaveValue(const std::string& path, const std::string& name,
                 const RegistryValue& value) override;
  bool DeleteKey(const std::string& path) override;
  void SaveValues(const std::vector<ValueSave>& saves) override;

 private:
  friend class RecordingKey;
  struct Key {
    std::string path;
    std::vector<std::pair<std::string, RegistryValue>> values;
  };

  Key* Find(const std::string& path);
  Key& Create(const std::string& path);
  void RefuseIfReadOnly() const;
  void RefuseIfUnreadable();
  void RefuseWritesInto(const std::string& path) const;

  std::vector<Key> keys_;  // in creation order
};

// Every setting of a program started as /usr/bin/swaptide goes to one recording hive while this
// lives.
struct ScopedRecordingHive {
  ScopedRecordingHive() {
    InitRegistryVariables("/usr/bin/swaptide");
    SetHiveProvider([hive = hive](RootKey) { return hive; });
  }
  ~ScopedRecordingHive() { SetHiveProvider({}); }

  std::shared_ptr<RecordingHive> hive = std::make_shared<RecordingHive>();
};

}  // namespace swaptide
