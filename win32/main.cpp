// Swaptide for Windows: the program entry. Runs the main window until it is closed, by the user
// or by the end of the session; either way its settings are written before the program ends.
#include <windows.h>

#include "application_title.h"
#include "command_line.h"
#include "information_request.h"
#include "main_window.h"
#include "message_box.h"
#include "registry_variables.h"
#include "started_as.h"
#include "wtf8.h"

namespace {

// Handles the messages waiting; false once the loop is to end.
bool HandleMessages(swaptide::MainWindow& window) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    if (window.IsNavigationMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace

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
  auto window = std::make_unique<MainWindow>(CreateSystemFileSystem(), std::move(arguments));
  window->Show();
  // The arrival watch's reports come between the messages, on this thread: no thread of its own.
  const HANDLE arrivals = window->ArrivalEvent();
  do {
    if (MsgWaitForMultipleObjectsEx(1, &arrivals, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_OBJECT_0) {
      window->ServiceArrivals();
    }
  } while (HandleMessages(*window));
  window->Destroy();
  return window->SettingsSaved() ? 0 : TFormRenameRSSfiles::kExitNotSaved;
}
