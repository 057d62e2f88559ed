#pragma once
// One value under the program's key in the current user's real store, for a test to set what the
// program will find there or to check what it left.

#include <optional>
#include <string>

#include "settings/registry_hive.h"

namespace swaptide {

// The key InitRegistryVariables("/usr/bin/swaptide") gives the program, spelt out so that a
// wrong key in the program shows.
inline const std::string kProgramKey = "Software\\Merrowdale\\swaptide";

inline void Put(const std::string& name, const RegistryValue& value) {
  CreateSystemHive(RootKey::kCurrentUser)->CreateKey(kProgramKey)->WriteValue(name, value);
}

inline std::optional<RegistryValue> Stored(const std::string& name) {
  const auto key =
      CreateSystemHive(RootKey::kCurrentUser)->OpenKey(kProgramKey, RegistryHive::Access::kRead);
  return key ? key->ReadValue(name) : std::nullopt;
}

}  // namespace swaptide
