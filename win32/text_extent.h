#pragma once

#include <windows.h>

#include <string_view>

namespace swaptide {

// The size `text` takes on the screen in `font`.
SIZE TextExtent(HFONT font, std::wstring_view text);

}  // namespace swaptide
