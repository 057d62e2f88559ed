// Swaptide: the program entry. Runs the main window until it is closed, by the user, by the
// session ending or by SIGTERM or SIGINT, and with a screen by SIGHUP; each way the window is
// destroyed before exit. Without a screen, as a service, SIGHUP reads the settings again.
// Asked for --help or --version, it prints the answer instead and starts nothing.
#include <malloc.h>

#include <QFile>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_switches.h"
#include "qt/information_request.h"
#include "qt/kept_capabilities.h"
#include "qt/main_window.h"
#include "qt/screenless.h"
#include "qt/started_as.h"
#include "qt/swaptide_application.h"
#include "qt/termination_signals.h"
#include "qt/toolkit_arguments.h"
#include "rename/file_system_posix.h"
#include "settings/registry_variables.h"
#include "settings/store_wait.h"
#include "station/pass_printer.h"
#include "system/diagnostics.h"

int main(int argc, char** argv) {
  // A stop that comes while the program starts gets the normal close too.
  swaptide::CatchTerminationSignals();
  // A service account given CAP_LEASE for the writer check keeps that and nothing more.
  swaptide::DropUnneededCapabilities();
  swaptide::IgnoreLeaseBreaks();
  // A backlog's log and the pane's document grow to tens of megabytes. Mapped on their own, such
  // a buffer grows by moving its pages rather than by a copy into fresh ones, and goes back to the
  // system when freed; smaller ones, the pane's slices among them, are reused within the heap,
  // which keeps what is freed at its top for the next pass.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
  if (const auto information =
          swaptide::InformationAskedFor(std::vector<std::string>(argv, argv + argc))) {
    std::fputs(information->c_str(), stdout);
    return 0;
  }
  swaptide::StartScreenlessWithoutADisplay();
  swaptide::FilterPlatformNoise();
  swaptide::ToolkitArguments arguments(argc, argv);
  swaptide::SwaptideApplication app(arguments.Count(), arguments.Values());
  for (const std::string& unknown :
       swaptide::UnknownArguments(std::vector<std::string>(argv, argv + argc))) {
    swaptide::PrintDiagnostic(swaptide::LogPriority::kWarning,
                              "Ignoring the unknown argument " + unknown);
  }
  swaptide::TerminationSignals terminationSignals(swaptide::IsScreenless());
  // The name the program was started as picks the settings key, before the window loads
  // anything from it.
  swaptide::InitRegistryVariables(QFile::encodeName(swaptide::StartedAsName()).toStdString());
  // A stop while the window loads its values from a busy store ends the wait; the values not
  // read are not written either. The close's own save waits as it always does.
  swaptide::SetStoreWaitCalledOff(swaptide::TerminationRequested);
  // Made before the window and gone after it: the window's close reports through it.
  std::optional<swaptide::PassPrinter> printer;
  swaptide::MainWindow window(swaptide::CreateSystemFileSystem(), arguments.All());
  swaptide::SetStoreWaitCalledOff(nullptr);

  // Quitting ends every event loop, a message box's too, where closing the window would wait
  // for the box. A session manager quits the application only when the session really ends,
  // not at a checkpoint nor at a logout that may still be cancelled.
  QObject::connect(&terminationSignals, &swaptide::TerminationSignals::Received, &app,
                   &QCoreApplication::quit);
  QObject::connect(&terminationSignals, &swaptide::TerminationSignals::ReloadRequested, &window,
                   [&window] { window.Reload(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] {
    if (window.isVisible()) window.close();
  });

  // Without a screen the passes are reported on standard output instead, each line as its
  // rename is done; under systemd each line carries its priority for the journal.
  if (swaptide::IsScreenless()) {
    // Nothing is built for the screen that nobody sees.
    window.LeavePaneUnfilled();
    swaptide::StopCaretBlinking();
    printer.emplace(stdout, swaptide::IsJournalStream(stdout));
    QObject::connect(&window, &swaptide::MainWindow::PassLine,
                     [&printer](std::string_view line) { printer->PrintLine(line); });
    QObject::connect(
        &window, &swaptide::MainWindow::PassFinished,
        [&printer](const swaptide::PassReport& report) { printer->PrintPass(report); });
    QObject::connect(&window, &swaptide::MainWindow::Warned,
                     [&printer](const std::string& message) {
                       printer->PrintMessage(message, swaptide::LogPriority::kWarning);
                     });
    QObject::connect(&window, &swaptide::MainWindow::Said,
                     [&printer](const std::string& line) { printer->PrintMessage(line); });
    // Said on standard error as the window loaded its values; the journal reads both, and
    // where both are one stream it has it already.
    if (!swaptide::StoreReadFailure().empty() && !swaptide::StandardStreamsShared()) {
      printer->PrintMessage(swaptide::StoreReadFailureLine(), swaptide::LogPriority::kError);
    }
  }

  window.show();
  const int status = app.exec();
  // A close that could not save the settings fails, unless the program failed already.
  if (!window.CloseDown() && status == 0) return swaptide::TFormRenameRSSfiles::kExitNotSaved;
  return status;
}
