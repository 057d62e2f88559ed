#include "directory_hint.h"

#include "started_as.h"
#include "registry_variables.h"

namespace swaptide {

using namespace Qt::StringLiterals;

QString DirectoryHint() {
  const QString hive = RegistryRoot == RootKey::kLocalMachine ? u"HKLM"_s : u"HKCU"_s;
  return QStringLiteral(
             "Set the directory with\n"
             "  swaptide-reg add \"%1%2\" /v RSSsource /t REG_SZ /d <directory> /f\n"
             "then start %3 again.\n")
      .arg(hive, QString::fromStdString(ProgramKeyPath()), StartedAsName());
}

}  // namespace swaptide
