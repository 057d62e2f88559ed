#pragma once

#include <QString>

namespace swaptide {

// Shows `message` in a message box titled with the application title. Without a screen nobody
// could answer a modal box, so there the box does not block and the message also goes to stderr.
void ShowException(const QString& message);

}  // namespace swaptide
