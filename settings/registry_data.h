#pragma once
// The registry's byte layouts for the two kinds of value the program keeps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/registry_hive.h"

namespace swaptide {

// REG_DWORD: 4 bytes, little-endian two's complement.
RegistryValue DwordValue(std::int32_t number);

// REG_SZ (or REG_EXPAND_SZ) of the UTF-8 (on Windows WTF-8) `text`: UTF-16LE followed by one null character, which
// is counted.
RegistryValue StringValue(std::string_view text, ValueType type = ValueType::kSz);

// The integer of a REG_DWORD of exactly 4 bytes; nullopt for any other type or size.
std::optional<std::int32_t> DwordFrom(const RegistryValue& value);

// UTF-8 (on Windows WTF-8) text of a value: empty for zero bytes of any type; for REG_SZ and REG_EXPAND_SZ the text up to
// the first null (not expanded, an odd trailing byte ignored); nullopt for any other type.
std::optional<std::string> StringFrom(const RegistryValue& value);

}  // namespace swaptide
