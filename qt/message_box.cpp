#include "qt/message_box.h"

#include "app/application_title.h"
#include "qt/screenless.h"
#include "qt/started_as.h"
#include "system/diagnostics.h"

namespace swaptide {

void ShowMessage(const QString& message, QMessageBox::Icon icon) {
  const QString title = QString::fromStdString(ApplicationTitle(StartedAsName().toStdString()));
  auto* box = new QMessageBox(icon, title, message, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (!IsScreenless()) {
    box->exec();
    return;
  }
  // Either the start-up message or a failure: both stop the work.
  PrintDiagnostic(LogPriority::kError, (title + QStringLiteral(": ") + message).toStdString());
  // An unanswered box must not keep the program alive once its window has closed.
  box->setAttribute(Qt::WA_QuitOnClose, false);
  box->show();
}

}  // namespace swaptide
