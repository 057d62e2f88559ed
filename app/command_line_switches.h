#pragma once

#include <QString>
#include <QStringList>

namespace swaptide {

// True when an argument after the program name is "-" or "/" followed by exactly `name`,
// compared without case in the user's locale. The list ends at the first empty argument.
bool FindCmdLineSwitch(const QStringList& arguments, const QString& name);

}  // namespace swaptide
