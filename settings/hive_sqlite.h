#pragma once
// The registry on Linux: one SQLite file per hive holding what the registry would hold.

#include <chrono>
#include <string>

#include "settings/registry_hive.h"

namespace swaptide {

// Reads never create anything; the folder (0700) and the file (0600) appear with the first
// write. A file SQLite does not accept is refused, never rewritten.
class SqliteHive : public RegistryHive {
 public:
  // Long enough for another copy of the program or swaptide-reg to finish its one write.
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};

  // `busyTimeout`: how long one call waits for another connection's lock before it throws
  // RegistryBusy.
  explicit SqliteHive(std::string filePath, std::chrono::milliseconds busyTimeout = kBusyTimeout)
      : filePath_(std::move(filePath)), busyTimeout_(busyTimeout) {}

  bool KeyExists(const std::string& path) override;
  std::unique_ptr<RegistryKey> OpenKey(const std::string& path, Access access) override;
  std::unique_ptr<RegistryKey> CreateKey(const std::string& path) override;
  void SaveValue(const std::string& path, const std::string& name,
                 const RegistryValue& value) override;
  bool DeleteKey(const std::string& path) override;
  // One transaction, so one sync, for all of them.
  void SaveValues(const std::vector<ValueSave>& saves) override;

 private:
  std::string filePath_;
  std::chrono::milliseconds busyTimeout_;
};

}  // namespace swaptide
