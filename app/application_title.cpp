#include "application_title.h"

#include <QFileInfo>

namespace swaptide {

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName();
  const QString base = name.left(name.indexOf(u'.'));
  return base.left(1) + base.mid(1).toLower();
}

}  // namespace swaptide
