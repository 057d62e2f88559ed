#include "recording_hive.h"

#include <algorithm>

namespace swaptide {
namespace {

QString Folded(const QString& path) {
  return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\').toCaseFolded();
}

bool SameName(const QString& a, const QString& b) { return a.toCaseFolded() == b.toCaseFolded(); }

}  // namespace

class RecordingKey : public RegistryKey {
 public:
  RecordingKey(RecordingHive& hive, QString path, bool writable)
      : hive_(hive), path_(std::move(path)), writable_(writable) {}

  bool HasValue(const QString& name) override { return ReadValue(name).has_value(); }

  std::optional<RegistryValue> ReadValue(const QString& name) override {
    auto* entry = Entry(name);
    return entry ? std::optional(entry->second) : std::nullopt;
  }

  void WriteValue(const QString& name, const RegistryValue& value) override {
    if (!writable_ || hive_.failWrites) throw RegistryError("write refused");
    if (auto* entry = Entry(name)) {
      entry->second = value;
    } else {
      KeyOrThrow().values.emplace_back(name, value);
    }
    hive_.writes.push_back({path_, name, value});
  }

  bool DeleteValue(const QString& name) override {
    if (!writable_) throw RegistryError("delete refused");
    auto& values = KeyOrThrow().values;
    return std::erase_if(values, [&](const auto& entry) { return SameName(entry.first, name); });
  }

  QStringList ValueNames() override {
    QStringList names;
    for (const auto& entry : KeyOrThrow().values) names.append(entry.first);
    return names;
  }

  QStringList SubkeyNames() override {
    const QString prefix = Folded(path_) + u'\\';
    QStringList names;
    for (const auto& key : hive_.keys_) {
      const QString folded = Folded(key.path);
      if (folded.startsWith(prefix) && !folded.mid(prefix.size()).contains(u'\\')) {
        names.append(key.path.section(u'\\', -1));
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

  std::pair<QString, RegistryValue>* Entry(const QString& name) {
    auto& values = KeyOrThrow().values;
    auto found = std::find_if(values.begin(), values.end(),
                              [&](const auto& entry) { return SameName(entry.first, name); });
    return found == values.end() ? nullptr : &*found;
  }

  RecordingHive& hive_;
  QString path_;
  bool writable_;
};

RecordingHive::Key* RecordingHive::Find(const QString& path) {
  const QString folded = Folded(path);
  auto found = std::find_if(keys_.begin(), keys_.end(),
                            [&](const Key& key) { return Folded(key.path) == folded; });
  return found == keys_.end() ? nullptr : &*found;
}

RecordingHive::Key& RecordingHive::Create(const QString& path) {
  const QStringList segments = path.split(u'\\', Qt::SkipEmptyParts);
  if (segments.isEmpty()) throw RegistryError("no key path given");
  for (qsizetype count = 1; count <= segments.size(); ++count) {
    const QString prefix = segments.first(count).join(u'\\');
    if (!Find(prefix)) keys_.push_back({prefix, {}});
  }
  return *Find(path);
}

void RecordingHive::RefuseIfReadOnly() const {
  if (readOnly) throw RegistryError("may be read but not written");
}

void RecordingHive::Put(const QString& path, const QString& name, const RegistryValue& value) {
  auto& values = Create(path).values;
  auto found = std::find_if(values.begin(), values.end(),
                            [&](const auto& entry) { return SameName(entry.first, name); });
  if (found == values.end()) {
    values.emplace_back(name, value);
  } else {
    found->second = value;
  }
}

std::optional<RegistryValue> RecordingHive::Get(const QString& path, const QString& name) const {
  for (const Key& key : keys_) {
    if (Folded(key.path) != Folded(path)) continue;
    for (const auto& [stored, value] : key.values) {
      if (SameName(stored, name)) return value;
    }
  }
  return std::nullopt;
}

bool RecordingHive::KeyExists(const QString& path) { return Find(path) != nullptr; }

std::unique_ptr<RegistryKey> RecordingHive::OpenKey(const QString& path, Access access) {
  if (access == Access::kReadWrite) RefuseIfReadOnly();
  if (!Find(path)) return nullptr;
  return std::make_unique<RecordingKey>(*this, path, access == Access::kReadWrite);
}

std::unique_ptr<RegistryKey> RecordingHive::CreateKey(const QString& path) {
  RefuseIfReadOnly();
  Create(path);
  return std::make_unique<RecordingKey>(*this, path, true);
}

void RecordingHive::SaveValue(const QString& path, const QString& name,
                              const RegistryValue& value) {
  RefuseIfReadOnly();
  if (failWrites) throw RegistryError("write refused");
  Put(path, name, value);
  writes.push_back({path, name, value});
}

bool RecordingHive::DeleteKey(const QString& path) {
  RefuseIfReadOnly();
  const QString folded = Folded(path);
  return std::erase_if(keys_, [&](const Key& key) {
    const QString candidate = Folded(key.path);
    return candidate == folded || candidate.startsWith(folded + u'\\');
  });
}

}  // namespace swaptide
