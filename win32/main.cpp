// Swaptide for Windows: the program entry. Runs the main window until it is closed, by the user
// or by the end of the session; either way its settings are written before the program ends.
#include <windows.h>

#include "command_line.h"
#include "main_window.h"
#include "registry_variables.h"
#include "started_as.h"
#include "wtf8.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace swaptide;
  // The executable's name picks the settings key, before the window loads anything from it.
  InitRegistryVariables(StartedAsPath());
  std::vector<std::string> arguments;
  for (const std::wstring& argument : CommandLineArguments(GetCommandLineW())) {
    arguments.push_back(Wtf8FromUtf16(argument));
  }
  auto window = std::make_unique<MainWindow>(CreateSystemFileSystem(), std::move(arguments));
  window->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window->IsNavigationMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  window.reset();
  return 0;
}
