// Swaptide for Windows: the program entry. Runs the main window until it is closed, by the user
// or by the end of the session; either way its settings are written before the program ends.
// With -service it runs as the service control manager's service instead, without a window.
#include <windows.h>

#include "app/application_title.h"
#include "app/command_line_switches.h"
#include "settings/registry_variables.h"
#include "text/wtf8.h"
#include "win32/command_line.h"
#include "win32/information_request.h"
#include "win32/main_window.h"
#include "win32/message_box.h"
#include "win32/message_loop.h"
#include "win32/service.h"
#include "win32/started_as.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace swaptide;
  // The executable's name picks the settings key, before the window loads anything from it.
  InitRegistryVariables(StartedAsPath());
  std::vector<std::string> arguments;
  for (const std::wstring& argument : CommandLineArguments(GetCommandLineW())) {
    arguments.push_back(Wtf8FromUtf16(argument));
  }
  // A Windows program tells its switches and version in a box, and does nothing else.
  if (const auto information = InformationAskedFor(ApplicationTitle(StartedAsPath()), arguments)) {
    ShowMessage(nullptr, *information, MB_ICONINFORMATION);
    return 0;
  }
  // Started by the service control manager: no window, no box, nobody logged on.
  if (FindCmdLineSwitch(arguments, "service")) return RunService(std::move(arguments));
  auto window = std::make_unique<MainWindow>(CreateSystemFileSystem(), std::move(arguments));
  window->Show();
  RunMessageLoop(*window);
  window->Destroy();
  return window->ExitStatus();
}
