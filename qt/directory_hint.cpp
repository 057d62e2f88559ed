#include "directory_hint.h"

#include "main_form.h"
#include "registry_variables.h"
#include "started_as.h"

namespace swaptide {

using namespace Qt::StringLiterals;

QString DirectoryHint() {
  const QString hive = RegistryRoot == RootKey::kLocalMachine ? u"HKLM"_s : u"HKCU"_s;
  return QStringLiteral(
             "Set the directory with\n"
             "  swaptide-reg add \"%1%2\" /v %3 /t REG_SZ /d <directory> /f\n"
             "then start %4 again.\n")
      .arg(hive, QString::fromStdString(ProgramKeyPath()),
           QString::fromUtf8(FormControlNamed("LabeledEditSource").namedAs), StartedAsName());
}

}  // namespace swaptide
