#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace swaptide {

// The window's text, as UTF-16.
std::wstring WindowText(HWND window);

// What an EDIT shows for `wtf8Text`: UTF-16 with CR LF at every line end, since it breaks lines
// only there. A CR already before an LF is kept single. `wtf8Text` starts a line.
std::wstring EditText(std::string_view wtf8Text);

}  // namespace swaptide
