#include "settings/registry_text.h"

#include "text/wtf8.h"

namespace swaptide {

// wchar_t is UTF-16 on Windows.
std::u16string RegistryUnitsFromText(std::string_view text) {
  const std::wstring units = Utf16FromWtf8(text);
  return std::u16string(units.begin(), units.end());
}

std::string TextFromRegistryUnits(std::u16string_view units) {
  return Wtf8FromUtf16(std::wstring(units.begin(), units.end()));
}

}  // namespace swaptide
