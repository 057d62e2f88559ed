/*
 * Shows a message under a title made from the executable's path, both converted to UTF-16 for the
 * system.
 */
#include "message_box.h"

#include "application_title.h"
#include "started_as.h"
#include "wtf8.h"

namespace swaptide {

void ShowMessage(HWND owner, const std::string& message, UINT icon) {
  MessageBoxW(owner, Utf16FromWtf8(message).c_str(),
              Utf16FromWtf8(ApplicationTitle(StartedAsPath())).c_str(), MB_OK | icon);
}

}  // namespace swaptide
