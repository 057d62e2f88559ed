#include "message_box.h"

#include <cstdio>

#include "application_title.h"
#include "screenless.h"
#include "started_as.h"

namespace swaptide {

void ShowMessage(const QString& message, QMessageBox::Icon icon) {
  const QString title = QString::fromStdString(ApplicationTitle(StartedAsName().toStdString()));
  auto* box = new QMessageBox(icon, title, message, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (!IsScreenless()) {
    box->exec();
    return;
  }
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(message));
  std::fflush(stderr);
  // An unanswered box must not keep the program alive once its window has closed.
  box->setAttribute(Qt::WA_QuitOnClose, false);
  box->show();
}

}  // namespace swaptide
