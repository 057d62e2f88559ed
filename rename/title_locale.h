#pragma once
// What the title stamp takes from the user's locale. One implementation per platform
// (title_locale_posix.cpp, title_locale_win32.cpp).

#include <array>
#include <string>

namespace swaptide {

struct TitleLocale {
  std::array<std::string, 12> monthAbbreviations;  // UTF-8, January first
  std::string timeSeparator;                       // UTF-8, one character
};

// The abbreviated month names and the time separator of `locale` ("de_DE.UTF-8"), read anew on
// every call; an empty name stands for the user's locale. "Jan".."Dec" and ":" where the locale
// gives none.
TitleLocale TitleLocaleOf(const std::string& locale);

}  // namespace swaptide
