#include "qt/directory_hint.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "app/main_form.h"
#include "qt/started_as.h"
#include "settings/hive_location.h"
#include "settings/registry_variables.h"

namespace swaptide {
namespace {

using namespace Qt::StringLiterals;

const QString kRegTool = u"swaptide-reg"_s;

// `word` as a shell reads it back whatever a name in it holds: bare when nothing in it is
// special, in double quotes when only blanks and single backslashes are (a key path), else in
// single quotes.
QString ShellWord(const QString& word) {
  static const QRegularExpression bare(u"^[A-Za-z0-9_./+:=@%,-]+$"_s);
  static const QRegularExpression notInDoubleQuotes(u"[$`\"!\\n]|\\\\(?:\\\\|$)"_s);
  if (bare.match(word).hasMatch()) return word;
  if (!notInDoubleQuotes.match(word).hasMatch()) return u'"' + word + u'"';
  return u'\'' + QString(word).replace(u'\'', u"'\\''"_s) + u'\'';
}

// swaptide-reg as the operator can type it: its bare name where the PATH finds it, else the one
// beside this program, installed with it or in its build tree (tools/ beside qt/).
QString RegToolCommand() {
  if (!QStandardPaths::findExecutable(kRegTool).isEmpty()) return kRegTool;
  const QString folder = QFileInfo(u"/proc/self/exe"_s).canonicalPath();
  if (!folder.isEmpty()) {
    for (const QString& candidate :
         {folder + u'/' + kRegTool, folder + u"/../tools/"_s + kRegTool}) {
      const QFileInfo tool(candidate);
      if (tool.isFile() && tool.isExecutable()) return ShellWord(tool.canonicalFilePath());
    }
  }
  return kRegTool;
}

// The program as the operator can start it again, scanning: by the name it was started as where
// the PATH finds that, else by the path it was started by (a fresh clone's build tree), which
// keeps that name and so its settings.
QString StartAgainCommand() {
  const QString name = StartedAsName();
  QString program = name;
  const QStringList arguments = QCoreApplication::arguments();
  if (QStandardPaths::findExecutable(name).isEmpty() && !arguments.isEmpty()) {
    program = ShellWord(QFileInfo(arguments.first()).absoluteFilePath());
  }
  return u"then start it again with\n  "_s + program + u" -start\n"_s;
}

}  // namespace

QString DirectoryHint() {
  // swaptide-reg would fail on that store as the program did.
  if (!StoreReadFailure().empty()) {
    return QStringLiteral(
               "The settings store could not be read, so the directory stored in it is not "
               "known:\n"
               "  %1\n"
               "Repair it (its permissions, or its content from a backup) or move it aside, "
               "%2")
        .arg(QString::fromStdString(HiveFilePath(RegistryRoot)), StartAgainCommand());
  }
  const bool machineWide = RegistryRoot == RootKey::kLocalMachine;
  const QString hive = machineWide ? u"HKLM"_s : u"HKCU"_s;
  // The command would fail on the machine-wide store's folder for anybody else.
  const QString who = machineWide && geteuid() != 0
                          ? u", as root (the machine-wide store needs root),"_s
                          : QString();
  return QStringLiteral(
             "Set the directory%1 with\n"
             "  %2 add %3 /v %4 /t REG_SZ /d <directory> /f\n"
             "%5")
      .arg(who, RegToolCommand(), ShellWord(hive + QString::fromStdString(ProgramKeyPath())),
           QString::fromUtf8(FormControlNamed("LabeledEditSource").namedAs), StartAgainCommand());
}

}  // namespace swaptide
