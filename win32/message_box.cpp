#include "message_box.h"

#include "application_title.h"
#include "module_file_path.h"
#include "wtf8.h"

namespace swaptide {

void ShowMessage(HWND owner, const std::string& message, UINT icon) {
  MessageBoxW(owner, Utf16FromWtf8(message).c_str(),
              Utf16FromWtf8(ApplicationTitle(ModuleFilePath())).c_str(), MB_OK | icon);
}

}  // namespace swaptide
