#include "qt/started_as.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace swaptide {

// applicationFilePath() would follow the link to the program it points at.
QString StartedAsName() { return QFileInfo(QCoreApplication::arguments().value(0)).fileName(); }

}  // namespace swaptide
