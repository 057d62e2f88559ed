#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "settings/hive_location.h"

namespace swaptide {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  const std::string home = Environment("HOME");
  if (!home.empty()) return home;
  // With HOME unset or empty the user database is asked; without an entry there, the configuration
  // folder becomes "/.config".
  const passwd* entry = getpwuid(getuid());
  return entry ? entry->pw_dir : "";
}

// XDG: a relative XDG_CONFIG_HOME is invalid and is ignored like an unset one.
std::string UserConfigFolder() {
  const std::string configured = Environment("XDG_CONFIG_HOME");
  if (configured.starts_with('/')) return configured;
  return HomeFolder() + "/.config";
}

}  // namespace

std::string HiveFilePath(RootKey root) {
  const std::string file =
      root == RootKey::kCurrentUser ? "HKEY_CURRENT_USER.db" : "HKEY_LOCAL_MACHINE.db";
  const std::string overridden = Environment("SWAPTIDE_REGISTRY_DIR");
  if (!overridden.empty()) return overridden + '/' + file;
  if (root == RootKey::kLocalMachine) return "/var/lib/swaptide/" + file;
  return UserConfigFolder() + "/swaptide/" + file;
}

std::string HiveLocation(RootKey root) { return HiveFilePath(root); }

}  // namespace swaptide
