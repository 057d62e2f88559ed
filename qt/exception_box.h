#pragma once

#include <QMessageBox>
#include <QString>
#include <exception>

namespace swaptide {

// Shows `message` with one OK button in a message box titled with the application title.
// Without a screen nobody could answer a modal box, so there the box does not block and the
// message also goes to stderr.
void ShowMessage(const QString& message, QMessageBox::Icon icon);

// An exception that escaped a handler, shown the same way.
inline void ShowException(const QString& message) { ShowMessage(message, QMessageBox::Critical); }

// Runs `handler`; what it throws is shown by ShowException and the program goes on.
template <typename Handler>
void ShowingExceptions(Handler handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace swaptide
