#include "win32/service.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>

#include "rename/file_system.h"
#include "settings/hive_win32.h"
#include "settings/registry_variables.h"
#include "system/diagnostics_win32.h"
#include "win32/event_log.h"
#include "win32/main_window.h"
#include "win32/message_box.h"
#include "win32/message_loop.h"
#include "win32/service_status.h"

namespace swaptide {

namespace {

// What the control handler, on the dispatcher's thread, shares with the service's own thread.
struct Shared {
  std::mutex mutex;
  MainWindow* window = nullptr;  // the window now running, if any
  bool stop = false;
  std::vector<std::string> arguments;
  int exitStatus = 0;
};

Shared& TheService() {
  static Shared shared;
  return shared;
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
  Shared& service = TheService();
  const std::lock_guard lock(service.mutex);
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      // As SIGTERM on Linux: the pass under way stops at its next entry, then the close.
      service.stop = true;
      if (service.window) service.window->RequestClose();
      return NO_ERROR;
    case SERVICE_CONTROL_PARAMCHANGE:
      // As SIGHUP: the settings are read again, and the service goes on.
      if (service.window) service.window->RequestReload();
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
  }
  return ERROR_CALL_NOT_IMPLEMENTED;
}

// The service's command line: the program's own, scanning at once and watching.
std::vector<std::string> ServiceArguments(std::vector<std::string> arguments) {
  arguments.push_back("-start");
  arguments.push_back("-watch");
  return arguments;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  Shared& service = TheService();
  const SERVICE_STATUS_HANDLE handle =
      RegisterServiceCtrlHandlerExW(kEventSource, Control, nullptr);
  if (!handle) return;
  ServiceStatus status(handle);
  status.Starting();
  // The machine's settings, as an administrator's reg add writes them: the registry's own view.
  RegistryRoot = RootKey::kLocalMachine;
  SetHiveProvider([](RootKey) { return CreateNativeMachineHive(); });
  EventLog log;
  // What is said while no window listens (before it is built, after it is gone) is an event too.
  const DiagnosticListener lines(
      [&log](LogPriority priority, const std::string& text) { log.Write(priority, text); });
  PassEvents passEvents;
  UnattendedOutput output{
      [&log](LogPriority priority, const std::string& line) { log.Write(priority, line); },
      [&log, &passEvents](const PassReport& report) {
        if (!passEvents.IsNews(report.text)) return;
        log.Write(report.unreadable   ? LogPriority::kError
                  : report.failed > 0 ? LogPriority::kWarning
                                      : LogPriority::kInfo,
                  report.text);
      },
      &status};
  auto window = std::make_unique<MainWindow>(CreateSystemFileSystem(),
                                             ServiceArguments(service.arguments), output);
  {
    const std::lock_guard lock(service.mutex);
    service.window = window.get();
    if (service.stop) window->RequestClose();
  }
  window->Show();
  RunMessageLoop(*window);
  {
    const std::lock_guard lock(service.mutex);
    service.window = nullptr;
  }
  window->Destroy();
  service.exitStatus = window->ExitStatus();
  status.Stopped(service.exitStatus);
}

}  // namespace

bool PassEvents::IsNews(const std::string& text) {
  const std::size_t hash = std::hash<std::string>{}(text);
  const bool news = !any_ || hash != last_;
  any_ = true;
  last_ = hash;
  return news;
}

int RunService(std::vector<std::string> arguments) {
  TheService().arguments = std::move(arguments);
  wchar_t name[] = L"Swaptide";
  const SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  if (!StartServiceCtrlDispatcherW(table)) {
    if (GetLastError() == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) {
      ShowMessage(nullptr,
                  "-service is for the service control manager: the installer registers the "
                  "Swaptide service, which starts with Windows.",
                  MB_ICONINFORMATION);
    }
    return 1;
  }
  return TheService().exitStatus;
}

}  // namespace swaptide
