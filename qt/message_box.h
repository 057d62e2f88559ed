#pragma once

#include <QMessageBox>
#include <QString>

#include "app/handler_failure.h"

namespace swaptide {

// Shows `message` with one OK button in a message box titled with the application title.
// Without a screen nobody could answer a modal box, so there the box does not block and the
// message also goes to stderr.
void ShowMessage(const QString& message, QMessageBox::Icon icon);

// Runs `handler`; whatever it throws is shown in an error box and the program goes on.
template <typename Handler>
void ShowingExceptions(Handler handler) {
  try {
    handler();
  } catch (...) {
    ShowMessage(QString::fromStdString(CurrentExceptionMessage()), QMessageBox::Critical);
  }
}

}  // namespace swaptide
