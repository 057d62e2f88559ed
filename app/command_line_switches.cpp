#include "command_line_switches.h"

#include <QCollator>
#include <QLocale>

namespace swaptide {

bool FindCmdLineSwitch(const QStringList& arguments, const QString& name) {
  QCollator collator(QLocale::system());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument.isEmpty()) return false;
    const bool prefixed = argument.front() == u'-' || argument.front() == u'/';
    if (prefixed && collator.compare(QStringView(argument).mid(1), name) == 0) return true;
  }
  return false;
}

}  // namespace swaptide
