#pragma once
// Message boxes titled with the application title.

#include <windows.h>

#include <string>

#include "app/handler_failure.h"

namespace swaptide {

// Shows `message` (UTF-8, WTF-8 for names) with one OK button and the given icon (MB_ICON..., or
// 0 for none), modal to `owner`; timers and the window's messages go on meanwhile.
void ShowMessage(HWND owner, const std::string& message, UINT icon);

// Runs `handler`; whatever it throws is shown in an error box and the program goes on.
template <typename Handler>
void ShowingExceptions(HWND owner, Handler handler) {
  try {
    handler();
  } catch (...) {
    ShowMessage(owner, CurrentExceptionMessage(), MB_ICONERROR);
  }
}

}  // namespace swaptide
