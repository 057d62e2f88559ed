#pragma once
// Where each hive's file lives.

#include <string>

#include "registry_hive.h"

namespace swaptide {

// $SWAPTIDE_REGISTRY_DIR/<hive>.db when that is set; otherwise HKEY_CURRENT_USER under the
// user's XDG configuration folder and HKEY_LOCAL_MACHINE under /var/lib/swaptide.
std::string HiveFilePath(RootKey root);

}  // namespace swaptide
