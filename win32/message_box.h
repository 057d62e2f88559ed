#pragma once
// Message boxes titled with the application title.

#include <windows.h>

#include <exception>
#include <string>

namespace swaptide {

// Shows `message` with one OK button and the given icon (MB_ICON..., or 0 for none), modal to
// `owner`; timers and the window's messages go on meanwhile.
void ShowMessage(HWND owner, const std::wstring& message, UINT icon);

// An exception that escaped a handler, shown in an error box.
void ShowException(HWND owner, const std::exception& e);

// Runs `handler`; what it throws is shown in an error box and the program goes on.
template <typename Handler>
void ShowingExceptions(HWND owner, Handler handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(owner, e);
  }
}

}  // namespace swaptide
