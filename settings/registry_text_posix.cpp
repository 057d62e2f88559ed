#include "settings/registry_text.h"

#include "text/utf8.h"

namespace swaptide {

std::u16string RegistryUnitsFromText(std::string_view text) { return Utf16FromUtf8(text); }

std::string TextFromRegistryUnits(std::u16string_view units) { return Utf8FromUtf16(units); }

}  // namespace swaptide
