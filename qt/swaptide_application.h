#pragma once

#include <QApplication>

namespace swaptide {

// The application object: an exception that escapes any handler is shown in a message box and
// the program goes on.
class SwaptideApplication : public QApplication {
  Q_OBJECT

 public:
  SwaptideApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace swaptide
