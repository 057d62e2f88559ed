#pragma once
// The Windows registry beyond CreateSystemHive's hives.

#include <memory>

#include "settings/registry_hive.h"

namespace swaptide {

// HKEY_LOCAL_MACHINE in the registry's own view, where a 64-bit reg.exe and the installer write:
// the service's settings. CreateSystemHive's is the 32-bit view that older programs' stations
// use.
std::shared_ptr<RegistryHive> CreateNativeMachineHive();

}  // namespace swaptide
