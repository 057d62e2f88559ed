#pragma once
// Locale names as Windows takes them, for the collation and the title texts.

#include <optional>
#include <string>

namespace swaptide {

// `locale` as Windows names it: "de_DE.UTF-8" gives "de-DE", "C" the invariant locale (""); an
// empty name gives nullopt, the user's own locale (LOCALE_NAME_USER_DEFAULT).
std::optional<std::wstring> WindowsLocaleName(const std::string& locale);

}  // namespace swaptide
