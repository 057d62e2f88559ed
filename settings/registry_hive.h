#pragma once
// The registry as the settings need it: hives holding keys by path, keys holding typed values.
// One implementation per platform (hive_sqlite.cpp, hive_win32.cpp); tests use an in-memory one.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace swaptide {

enum class RootKey { kCurrentUser, kLocalMachine };

// The registry's type codes; values of other codes may be stored and are kept as they are.
enum class ValueType : std::uint32_t { kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4 };

// A value exactly as the registry holds it: its type code and raw bytes.
struct RegistryValue {
  ValueType type;
  std::string data;
  bool operator==(const RegistryValue&) const = default;
};

// Any refusal of the store: missing access, a file that is not a store, a lock held too long.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The store is held by another program for longer than one call waits; later it may not be.
class RegistryBusy : public RegistryError {
 public:
  using RegistryError::RegistryError;
};

// Whether a stored value is one the program can use as it stands.
using StoredValueTest = std::function<bool(const RegistryValue&)>;

// One value to store: the key path (relative to the hive), the value's name and the value.
struct ValueSave {
  std::string path;
  std::string name;
  RegistryValue value;
  // When set, stored only where the key holds no value of that name that this accepts: one that
  // another program wrote, in a form the program can use, is kept.
  StoredValueTest keepStored{};
};

// The saves of a batch that a store without transactions refused, by value name; the others were
// stored.
class SavesRefused : public RegistryError {
 public:
  SavesRefused(const std::string& why, std::vector<std::string> names)
      : RegistryError(why), notSaved(std::move(names)) {}
  std::vector<std::string> notSaved;
};

// An open key. Value names are UTF-8 and compare without letter case; each call is complete on
// return.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  // Whether a value of that name exists, of any type and size.
  virtual bool HasValue(const std::string& name) = 0;

  // The value's type and bytes; nullopt when there is none.
  virtual std::optional<RegistryValue> ReadValue(const std::string& name) = 0;

  // Stores the value, replacing one of the same name. Throws RegistryError when refused.
  virtual void WriteValue(const std::string& name, const RegistryValue& value) = 0;

  // Removes the value; false when there was none. Throws RegistryError when refused.
  virtual bool DeleteValue(const std::string& name) = 0;

  // Names of the values, as first written, in the store's order: the order they were created in
  // the SQLite store, the registry's own on Windows (Wine's is sorted).
  virtual std::vector<std::string> ValueNames() = 0;

  // Names of the direct subkeys, as created, in the store's order, as for ValueNames.
  virtual std::vector<std::string> SubkeyNames() = 0;
};

// One hive. Key paths are UTF-8, relative to it ("Software\Merrowdale\swaptide"), segments
// separated by backslashes and compared without letter case; an empty path is refused.
class RegistryHive {
 public:
  enum class Access { kRead, kReadWrite };

  virtual ~RegistryHive() = default;

  // Whether the key exists. Throws RegistryError when the hive cannot be read.
  virtual bool KeyExists(const std::string& path) = 0;

  // Opens an existing key; nullptr when it does not exist. Throws RegistryError when the hive
  // cannot be opened with that access (kReadWrite on a hive the user may only read, say).
  virtual std::unique_ptr<RegistryKey> OpenKey(const std::string& path, Access access) = 0;

  // Opens the key, creating it and any missing parents. Throws RegistryError when refused.
  virtual std::unique_ptr<RegistryKey> CreateKey(const std::string& path) = 0;

  // CreateKey and WriteValue as one change: both happen or neither. Throws RegistryError when
  // refused.
  virtual void SaveValue(const std::string& path, const std::string& name,
                         const RegistryValue& value) = 0;

  // Deletes the key with its subkeys and values; false when it does not exist. Throws
  // RegistryError when refused.
  virtual bool DeleteKey(const std::string& path) = 0;

  // SaveValue for each, in order, as one change where the store has transactions: all happen or
  // none, and what a kept value is judged by is read within it. Here, for a store without them,
  // each is tried on its own, read and written as two calls; once all have been tried, a store
  // that was busy throws that, any other refusal SavesRefused naming the values not stored.
  virtual void SaveValues(const std::vector<ValueSave>& saves) {
    std::exception_ptr busy;
    std::string why;
    std::vector<std::string> notSaved;
    for (const ValueSave& save : saves) {
      try {
        if (save.keepStored) {
          const std::unique_ptr<RegistryKey> key = OpenKey(save.path, Access::kRead);
          const std::optional<RegistryValue> stored = key ? key->ReadValue(save.name) : std::nullopt;
          if (stored && save.keepStored(*stored)) continue;
        }
        SaveValue(save.path, save.name, save.value);
      } catch (const RegistryBusy&) {
        if (!busy) busy = std::current_exception();
        notSaved.push_back(save.name);
      } catch (const RegistryError& error) {
        if (why.empty()) why = error.what();
        notSaved.push_back(save.name);
      }
    }
    if (busy) std::rethrow_exception(busy);
    if (!notSaved.empty()) throw SavesRefused(why, std::move(notSaved));
  }
};

// The hive of this platform for `root`.
std::shared_ptr<RegistryHive> CreateSystemHive(RootKey root);

// Gives the hive for a root key: CreateSystemHive, or a test's own.
using HiveProvider = std::function<std::shared_ptr<RegistryHive>(RootKey)>;

}  // namespace swaptide
