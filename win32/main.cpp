// Swaptide for Windows: the program entry. Runs the main window until it is closed, by the user
// or by the end of the session; either way its settings are written before the program ends.
#include <windows.h>

#include "command_line.h"
#include "module_file_path.h"
#include "registry_variables.h"
#include "swaptide_form.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace swaptide;
  // The executable's name picks the settings key, before the window loads anything from it.
  InitRegistryVariables(ModuleFilePath());
  auto form = std::make_unique<TFormRenameRSSfiles>(CreateSystemFileSystem(),
                                                    CommandLineArguments(GetCommandLineW()));
  form->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form->IsNavigationMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  form.reset();
  return 0;
}
