#include "win32/message_box.h"

#include "app/application_title.h"
#include "text/wtf8.h"
#include "win32/started_as.h"

namespace swaptide {

void ShowMessage(HWND owner, const std::string& message, UINT icon) {
  MessageBoxW(owner, Utf16FromWtf8(message).c_str(),
              Utf16FromWtf8(ApplicationTitle(StartedAsPath())).c_str(), MB_OK | icon);
}

}  // namespace swaptide
