// Swaptide: the program entry. Runs the main window until it is closed, by the user, by the
// session ending or by SIGTERM, SIGHUP or SIGINT; each way the window is destroyed before exit.
#include <QFile>
#include <cstdio>

#include "pass_printer.h"
#include "registry_variables.h"
#include "screenless.h"
#include "swaptide_application.h"
#include "swaptide_form.h"
#include "termination_signals.h"

int main(int argc, char** argv) {
  swaptide::SwaptideApplication app(argc, argv);
  swaptide::TerminationSignals terminationSignals;
  // The executable's name picks the settings key, before the window loads anything from it.
  swaptide::InitRegistryVariables(
      QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  swaptide::TFormRenameRSSfiles form;

  QObject::connect(&terminationSignals, &swaptide::TerminationSignals::Received, &form,
                   &QWidget::close);
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, &QWidget::close);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, [&form] {
    if (form.isVisible()) form.close();
  });

  // Without a screen the passes are reported on standard output instead.
  swaptide::PassPrinter printer;
  if (swaptide::IsScreenless()) {
    QObject::connect(&form, &swaptide::TFormRenameRSSfiles::PassFinished,
                     [&printer, &form](const swaptide::PassReport& report) {
                       printer.Print(stdout, report, form.windowTitle().toStdString());
                     });
  }

  form.show();
  return app.exec();
}
