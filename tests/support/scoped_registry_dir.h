#pragma once
// Points SWAPTIDE_REGISTRY_DIR at a fresh temporary folder for one test, so the real settings
// store runs on real files without touching the user's.

#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {

class ScopedRegistryDir {
 public:
  ScopedRegistryDir() : environment_("SWAPTIDE_REGISTRY_DIR", dir_.Root().c_str()) {}

  const std::string& Path() const { return dir_.Root(); }
  std::string CurrentUserFile() const { return dir_.Path("HKEY_CURRENT_USER.db"); }
  std::string LocalMachineFile() const { return dir_.Path("HKEY_LOCAL_MACHINE.db"); }

 private:
  ScratchDirectory dir_;
  ScopedEnvironment environment_;
};

}  // namespace swaptide
