#pragma once
// Points SWAPTIDE_REGISTRY_DIR at a fresh temporary folder for one test, so the real settings
// store runs on real files without touching the user's.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace swaptide {

class ScopedRegistryDir {
 public:
  ScopedRegistryDir() : hadPrevious_(qEnvironmentVariableIsSet(kName)), previous_(qgetenv(kName)) {
    qputenv(kName, dir_.path().toLocal8Bit());
  }
  ~ScopedRegistryDir() {
    if (hadPrevious_) {
      qputenv(kName, previous_);
    } else {
      qunsetenv(kName);
    }
  }
  ScopedRegistryDir(const ScopedRegistryDir&) = delete;
  ScopedRegistryDir& operator=(const ScopedRegistryDir&) = delete;

  QString Path() const { return dir_.path(); }
  QString CurrentUserFile() const { return dir_.filePath(QStringLiteral("HKEY_CURRENT_USER.db")); }
  QString LocalMachineFile() const {
    return dir_.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.db"));
  }

 private:
  static constexpr char kName[] = "SWAPTIDE_REGISTRY_DIR";
  QTemporaryDir dir_;
  bool hadPrevious_;
  QByteArray previous_;
};

}  // namespace swaptide
