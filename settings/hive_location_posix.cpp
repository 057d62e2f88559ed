#include "hive_location.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>

namespace swaptide {
namespace {

QString HomeFolder() {
  const QString home = qEnvironmentVariable("HOME");
  if (!home.isEmpty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

// XDG: a relative XDG_CONFIG_HOME is invalid and is ignored like an unset one.
QString UserConfigFolder() {
  const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (QDir::isAbsolutePath(configured)) return configured;
  return HomeFolder() + QStringLiteral("/.config");
}

}  // namespace

QString HiveFilePath(RootKey root) {
  const QString file = root == RootKey::kCurrentUser ? QStringLiteral("HKEY_CURRENT_USER.db")
                                                     : QStringLiteral("HKEY_LOCAL_MACHINE.db");
  const QString overridden = qEnvironmentVariable("SWAPTIDE_REGISTRY_DIR");
  if (!overridden.isEmpty()) return overridden + u'/' + file;
  if (root == RootKey::kLocalMachine) return QStringLiteral("/var/lib/swaptide/") + file;
  return UserConfigFolder() + QStringLiteral("/swaptide/") + file;
}

}  // namespace swaptide
