/*
 * Answers from the platform name Qt holds once its application object exists.
 */
#include "screenless.h"

#include <QGuiApplication>

namespace swaptide {

bool IsScreenless() {
  const QString platform = QGuiApplication::platformName();
  return platform == u"offscreen" || platform == u"minimal";
}

}  // namespace swaptide
