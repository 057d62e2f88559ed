#pragma once
// Where each hive's file lives.

#include <QString>

#include "registry_hive.h"

namespace swaptide {

// $SWAPTIDE_REGISTRY_DIR/<hive>.db when that is set; otherwise HKEY_CURRENT_USER under the
// user's XDG configuration folder and HKEY_LOCAL_MACHINE under /var/lib/swaptide.
QString HiveFilePath(RootKey root);

}  // namespace swaptide
