/*
 * Routes Qt's event delivery through ShowingExceptions.
 */
#include "qt/swaptide_application.h"

#include "qt/message_box.h"

namespace swaptide {

SwaptideApplication::SwaptideApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SwaptideApplication::notify(QObject* receiver, QEvent* event) {
  // Stays false if delivery throws, so the caller sees the event as not handled.
  bool handled = false;
  ShowingExceptions([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace swaptide
