#pragma once
// The window speaks UTF-16, the core UTF-8: texts cross between them here, once per pass.

#include <string>
#include <string_view>

namespace swaptide {

std::wstring Utf16From(std::string_view utf8);
std::string Utf8From(std::wstring_view utf16);

}  // namespace swaptide
