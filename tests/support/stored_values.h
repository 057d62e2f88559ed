#pragma once
// One value under the program's key in the current user's real store, for a test to set what the
// program will find there or to check what it left.

#include <QString>
#include <optional>

#include "registry_hive.h"

namespace swaptide {

// The key InitRegistryVariables(u"/usr/bin/swaptide"_s) gives the program, spelt out so that a
// wrong key in the program shows.
inline const QString kProgramKey = QStringLiteral("Software\\Merrowdale\\swaptide");

inline void Put(const QString& name, const RegistryValue& value) {
  CreateSystemHive(RootKey::kCurrentUser)->CreateKey(kProgramKey)->WriteValue(name, value);
}

inline std::optional<RegistryValue> Stored(const QString& name) {
  const auto key =
      CreateSystemHive(RootKey::kCurrentUser)->OpenKey(kProgramKey, RegistryHive::Access::kRead);
  return key ? key->ReadValue(name) : std::nullopt;
}

}  // namespace swaptide
