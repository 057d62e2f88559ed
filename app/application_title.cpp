#include "application_title.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace swaptide {

// applicationFilePath() would follow the link to the program it points at.
QString StartedAsName() { return QFileInfo(QCoreApplication::arguments().value(0)).fileName(); }

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName();
  const QString base = name.left(name.indexOf(u'.'));
  return base.left(1) + base.mid(1).toLower();
}

}  // namespace swaptide
