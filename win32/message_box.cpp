#include "message_box.h"

#include "application_title.h"
#include "module_file_path.h"
#include "wtf8.h"

namespace swaptide {

void ShowMessage(HWND owner, const std::wstring& message, UINT icon) {
  MessageBoxW(owner, message.c_str(), ApplicationTitle(Utf16FromWtf8(ModuleFilePath())).c_str(),
              MB_OK | icon);
}

void ShowException(HWND owner, const std::exception& e) {
  ShowMessage(owner, Utf16FromWtf8(e.what()), MB_ICONERROR);
}

}  // namespace swaptide
