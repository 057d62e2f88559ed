#pragma once
// An in-memory hive that records every write, for what a real store cannot show on demand: the
// order of the writes, a hive that may only be read, a write that fails.

#include <QString>
#include <vector>

#include "registry_hive.h"

namespace swaptide {

class RecordingHive : public RegistryHive {
 public:
  struct Write {
    QString keyPath;  // as given to CreateKey, OpenKey or SaveValue
    QString name;
    RegistryValue value;
  };

  // Every WriteValue and SaveValue that succeeded, oldest first.
  std::vector<Write> writes;
  // Read-write opens, creates and deletes throw, as for a key the user may only read.
  bool readOnly = false;
  // WriteValue and SaveValue throw, as on a full disk.
  bool failWrites = false;

  // Sets a value directly, creating its key, without recording it.
  void Put(const QString& path, const QString& name, const RegistryValue& value);
  // The stored value, or nullopt.
  std::optional<RegistryValue> Get(const QString& path, const QString& name) const;

  bool KeyExists(const QString& path) override;
  std::unique_ptr<RegistryKey> OpenKey(const QString& path, Access access) override;
  std::unique_ptr<RegistryKey> CreateKey(const QString& path) override;
  void SaveValue(const QString& path, const QString& name, const RegistryValue& value) override;
  bool DeleteKey(const QString& path) override;

 private:
  friend class RecordingKey;
  struct Key {
    QString path;
    std::vector<std::pair<QString, RegistryValue>> values;
  };

  Key* Find(const QString& path);
  Key& Create(const QString& path);
  void RefuseIfReadOnly() const;

  std::vector<Key> keys_;  // in creation order
};

}  // namespace swaptide
