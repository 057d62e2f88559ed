#pragma once
// Values as text, both ways, the way reg.exe writes and reads them. Text is UTF-8.

#include <optional>
#include <string>

#include "settings/registry_hive.h"

namespace swaptide {

// "REG_SZ" and the like, in any letter case; nullopt for a type swaptide-reg cannot write.
std::optional<ValueType> TypeFromName(const std::string& name);
std::string TypeName(ValueType type);

// Data given with /d for `type`: REG_DWORD decimal or 0x hex within 32 bits, REG_BINARY pairs of
// hex digits, strings as they are. Throws std::invalid_argument when the text does not fit.
RegistryValue ValueFromText(ValueType type, const std::string& text);

// As reg query shows it: strings as text, a REG_DWORD as 0x hex, anything else as hex bytes.
std::string ValueText(const RegistryValue& value);

}  // namespace swaptide
