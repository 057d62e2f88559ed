// Sends a service a control, for the tests (Wine's sc has no "control"): service_control NAME
// paramchange. Exits 0 once the service took it.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 3 || std::wcscmp(arguments[2], L"paramchange") != 0) {
    return 2;
  }
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return 3;
  const SC_HANDLE service = OpenServiceW(manager, arguments[1], SERVICE_PAUSE_CONTINUE);
  if (!service) return 4;
  SERVICE_STATUS status{};
  const bool taken = ControlService(service, SERVICE_CONTROL_PARAMCHANGE, &status);
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return taken ? 0 : 5;
}
