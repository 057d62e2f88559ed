#pragma once

#include <windows.h>

#include <string>

namespace swaptide {

// The window's text, as UTF-16.
std::wstring WindowText(HWND window);

}  // namespace swaptide
