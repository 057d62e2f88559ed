#include "settings/hive_location.h"

namespace swaptide {

// The values live in the registry itself; there is no file of ours to name.
std::string HiveLocation(RootKey root) {
  return root == RootKey::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

}  // namespace swaptide
