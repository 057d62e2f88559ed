/*
 * Passes events on to Qt, and when a handler throws a standard exception, shows its text and
 * reports the event as not handled.
 */
#include "swaptide_application.h"

#include <exception>

#include "exception_box.h"

namespace swaptide {

SwaptideApplication::SwaptideApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SwaptideApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowException(QString::fromLocal8Bit(e.what()));
    return false;
  }
}

}  // namespace swaptide
