#pragma once

#include <windows.h>

namespace swaptide {

// A static label at `at`, sized to `caption` in `font`.
HWND CreateStaticLabel(HWND parent, POINT at, HFONT font, const wchar_t* caption);

}  // namespace swaptide
