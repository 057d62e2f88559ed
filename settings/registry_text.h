#pragma once
// The text of a REG_SZ value as the program holds it: UTF-8 on Linux; on Windows WTF-8, as names
// are there, so that a directory name holding an unpaired surrogate is kept as it is.

#include <string>
#include <string_view>

namespace swaptide {

// `text` as the registry's UTF-16.
std::u16string RegistryUnitsFromText(std::string_view text);

// The inverse: what cannot be held becomes U+FFFD.
std::string TextFromRegistryUnits(std::u16string_view units);

}  // namespace swaptide
