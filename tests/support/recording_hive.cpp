/*
 * Keeps all keys in one flat list under their full paths, and finds keys and values by comparing
 * case-folded text, so the first spelling stays stored. An open key holds only the hive and a path
 * and looks its data up anew at each call, so it sees changes made through the hive or other open
 * keys. Value writes run the refusal checks first, then store, then record and count, so a write
 * those checks refuse leaves neither data nor record.
 */
#include "tests/support/recording_hive.h"

#include <algorithm>

#include "text/fold_case.h"

namespace swaptide {
namespace {

// The path's segments, without empty ones.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> segments;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

std::string Joined(const std::vector<std::string>& segments, std::size_t count) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) joined += (i ? "\\" : "") + segments[i];
  return joined;
}

std::string Folded(const std::string& path) {
  const std::vector<std::string> segments = Segments(path);
  return FoldCase(Joined(segments, segments.size()));
}

bool SameName(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

}  // namespace

// Stores the path and not a pointer to the key, because adding or erasing keys can move the
// vector's elements. The hive must outlive it.
class RecordingKey : public RegistryKey {
 public:
  RecordingKey(RecordingHive& hive, std::string path, bool writable)
      : hive_(hive), path_(std::move(path)), writable_(writable) {}

  bool HasValue(const std::string& name) override { return ReadValue(name).has_value(); }

  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    auto* entry = Entry(name);
    return entry ? std::optional(entry->second) : std::nullopt;
  }

  void WriteValue(const std::string& name, const RegistryValue& value) override {
    if (!writable_ || hive_.failWrites) throw RegistryError("write refused");
    hive_.RefuseWritesInto(path_);
    if (auto* entry = Entry(name)) {
      entry->second = value;
    } else {
      KeyOrThrow().values.emplace_back(name, value);
    }
    // Reached only once the value is stored; the path is recorded as the key was opened, not in
    // its stored spelling.
    hive_.writes.push_back({path_, name, value});
    ++hive_.transactions;
  }

  bool DeleteValue(const std::string& name) override {
    if (!writable_) throw RegistryError("delete refused");
    auto& values = KeyOrThrow().values;
    return std::erase_if(values, [&](const auto& entry) { return SameName(entry.first, name); });
  }

  std::vector<std::string> ValueNames() override {
    std::vector<std::string> names;
    for (const auto& entry : KeyOrThrow().values) names.push_back(entry.first);
    return names;
  }

  std::vector<std::string> SubkeyNames() override {
    const std::string prefix = Folded(path_) + '\\';
    std::vector<std::string> names;
    for (const auto& key : hive_.keys_) {
      const std::string folded = Folded(key.path);
      if (folded.starts_with(prefix) && folded.find('\\', prefix.size()) == std::string::npos) {
        names.push_back(Segments(key.path).back());
      }
    }
    return names;
  }

 private:
  RecordingHive::Key& KeyOrThrow() {
    RecordingHive::Key* key = hive_.Find(path_);
    if (!key) throw RegistryError("key deleted");
    return *key;
  }

  // The pointer leads into the key's vector and holds only until a value is added or removed, so
  // callers use it at once.
  std::pair<std::string, RegistryValue>* Entry(const std::string& name) {
    auto& values = KeyOrThrow().values;
    auto found = std::find_if(values.begin(), values.end(),
                              [&](const auto& entry) { return SameName(entry.first, name); });
    return found == values.end() ? nullptr : &*found;
  }

  RecordingHive& hive_;
  std::string path_;
  bool writable_;
};

RecordingHive::Key* RecordingHive::Find(const std::string& path) {
  const std::string folded = Folded(path);
  auto found = std::find_if(keys_.begin(), keys_.end(),
                            [&](const Key& key) { return Folded(key.path) == folded; });
  return found == keys_.end() ? nullptr : &*found;
}

RecordingHive::Key& RecordingHive::Create(const std::string& path) {
  const std::vector<std::string> segments = Segments(path);
  if (segments.empty()) throw RegistryError("no key path given");
  // Makes parents before children: a\b\c adds a, then a\b, then a\b\c, skipping those that exist.
  // The last round ensures that the lookup below finds the key.
  for (std::size_t count = 1; count <= segments.size(); ++count) {
    const std::string prefix = Joined(segments, count);
    if (!Find(prefix)) keys_.push_back({prefix, {}});
  }
  return *Find(path);
}

void RecordingHive::RefuseIfReadOnly() const {
  if (readOnly) throw RegistryError("may be read but not written");
}

void RecordingHive::RefuseWritesInto(const std::string& path) const {
  for (const std::string& readOnlyKey : readOnlyKeys) {
    if (Folded(readOnlyKey) == Folded(path)) throw RegistryError("key may only be read");
  }
}

// Goes past every refusal flag, so a test can fill a hive that is set to refuse writes.
void RecordingHive::Put(const std::string& path, const std::string& name,
                        const RegistryValue& value) {
  auto& values = Create(path).values;
  auto found = std::find_if(values.begin(), values.end(),
                            [&](const auto& entry) { return SameName(entry.first, name); });
  if (found == values.end()) {
    values.emplace_back(name, value);
  } else {
    found->second = value;
  }
}

std::optional<RegistryValue> RecordingHive::Get(const std::string& path,
                                                const std::string& name) const {
  // Searches by itself because Find is not const. The read failure flags do not apply here, so a
  // test can still inspect the store.
  for (const Key& key : keys_) {
    if (Folded(key.path) != Folded(path)) continue;
    for (const auto& [stored, value] : key.values) {
      if (SameName(stored, name)) return value;
    }
  }
  return std::nullopt;
}

void RecordingHive::RefuseIfUnreadable() {
  if (failReads) throw RegistryError("read refused");
  // With busyReads at 2, two calls throw and the third goes through. A hive with failReads set
  // throws before this and leaves the count as it is.
  if (busyReads > 0) {
    --busyReads;
    throw RegistryBusy("database is locked");
  }
}

bool RecordingHive::KeyExists(const std::string& path) {
  RefuseIfUnreadable();
  return Find(path) != nullptr;
}

std::unique_ptr<RegistryKey> RecordingHive::OpenKey(const std::string& path, Access access) {
  RefuseIfUnreadable();
  // Checked before the lookup, so a read-write open in a read-only hive throws even for a missing
  // key, where a read gets nullptr.
  if (access == Access::kReadWrite) RefuseIfReadOnly();
  if (!Find(path)) return nullptr;
  return std::make_unique<RecordingKey>(*this, path, access == Access::kReadWrite);
}

std::unique_ptr<RegistryKey> RecordingHive::CreateKey(const std::string& path) {
  RefuseIfReadOnly();
  Create(path);
  return std::make_unique<RecordingKey>(*this, path, true);
}

void RecordingHive::SaveValue(const std::string& path, const std::string& name,
                              const RegistryValue& value) {
  RefuseIfReadOnly();
  if (failWrites) throw RegistryError("write refused");
  RefuseWritesInto(path);
  Put(path, name, value);
  writes.push_back({path, name, value});
  ++transactions;
}

void RecordingHive::SaveValues(const std::vector<ValueSave>& saves) {
  RefuseIfReadOnly();
  if (failWrites) throw RegistryError("write refused");
  // One transaction: refused whole before anything is written.
  for (const ValueSave& save : saves) RefuseWritesInto(save.path);
  for (const ValueSave& save : saves) {
    // The test is asked only when a value is stored, and sees what earlier saves of this batch put
    // there. A value it accepts stays, and the skipped save is not recorded.
    if (save.keepStored) {
      const std::optional<RegistryValue> stored = Get(save.path, save.name);
      if (stored && save.keepStored(*stored)) continue;
    }
    Put(save.path, save.name, save.value);
    writes.push_back({save.path, save.name, save.value});
  }
  // Counted once for the batch: three values stored add three writes but one transaction.
  ++transactions;
}

bool RecordingHive::DeleteKey(const std::string& path) {
  RefuseIfReadOnly();
  const std::string folded = Folded(path);
  // Takes the key and all below it: deleting a removes a\b but leaves ab. The number erased turns
  // into the result, so a missing key gives false.
  return std::erase_if(keys_, [&](const Key& key) {
    const std::string candidate = Folded(key.path);
    return candidate == folded || candidate.starts_with(folded + '\\');
  });
}

}  // namespace swaptide
