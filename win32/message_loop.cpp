#include "win32/message_loop.h"

namespace swaptide {

namespace {

// Handles the messages waiting; false once the loop is to end.
bool HandleMessages(MainWindow& window) {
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

void RunMessageLoop(MainWindow& window) {
  // The arrival watch's reports come between the messages, on this thread: no thread of its own.
  const HANDLE arrivals = window.ArrivalEvent();
  do {
    if (MsgWaitForMultipleObjectsEx(1, &arrivals, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_OBJECT_0) {
      window.ServiceArrivals();
    }
  } while (HandleMessages(window));
}

}  // namespace swaptide
