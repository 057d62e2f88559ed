#pragma once
// The registry on Linux: one SQLite file per hive holding what the registry would hold.

#include <QString>

#include "registry_hive.h"

namespace swaptide {

// Reads never create anything; the folder (0700) and the file (0600) appear with the first
// write. A file SQLite does not accept is refused, never rewritten.
class SqliteHive : public RegistryHive {
 public:
  explicit SqliteHive(QString filePath) : filePath_(std::move(filePath)) {}

  bool KeyExists(const QString& path) override;
  std::unique_ptr<RegistryKey> OpenKey(const QString& path, Access access) override;
  std::unique_ptr<RegistryKey> CreateKey(const QString& path) override;
  void SaveValue(const QString& path, const QString& name, const RegistryValue& value) override;
  bool DeleteKey(const QString& path) override;

 private:
  QString filePath_;
};

}  // namespace swaptide
