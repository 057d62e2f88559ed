#include "exception_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>

#include "application_title.h"
#include "screenless.h"

namespace swaptide {

void ShowException(const QString& message) {
  const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
  if (!IsScreenless()) {
    QMessageBox::critical(nullptr, title, message);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(message));
  std::fflush(stderr);
  auto* box = new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // An unanswered box must not keep the program alive once its window has closed.
  box->setAttribute(Qt::WA_QuitOnClose, false);
  box->show();
}

}  // namespace swaptide
