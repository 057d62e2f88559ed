#pragma once
// Where each hive lives.

#include <string>

#include "settings/registry_hive.h"

namespace swaptide {

// $SWAPTIDE_REGISTRY_DIR/<hive>.db when that is set; otherwise HKEY_CURRENT_USER under the
// user's XDG configuration folder and HKEY_LOCAL_MACHINE under /var/lib/swaptide.
std::string HiveFilePath(RootKey root);

// Where the values of `root` are kept, as an operator is told: the file above on Linux, the
// registry's own hive on Windows.
std::string HiveLocation(RootKey root);

}  // namespace swaptide
