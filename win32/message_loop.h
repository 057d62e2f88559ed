#pragma once
// The program's message loop, for the window on a desktop and for the service alike.

#include "win32/main_window.h"

namespace swaptide {

// Delivers the thread's messages and the arrival watch's reports to `window` until the loop is
// told to end (the window's close posts that).
void RunMessageLoop(MainWindow& window);

}  // namespace swaptide
