#include "settings/registry_data.h"

#include "settings/registry_text.h"

namespace swaptide {

RegistryValue DwordValue(std::int32_t number) {
  const auto bits = static_cast<std::uint32_t>(number);
  std::string bytes(4, '\0');
  // The shift count is 8 * i, so the lowest byte comes first whatever the host's byte order: -2
  // gives FE FF FF FF.
  for (int i = 0; i < 4; ++i) bytes[i] = char(bits >> 8 * i & 0xFF);
  return {ValueType::kDword, bytes};
}

RegistryValue StringValue(std::string_view text, ValueType type) {
  const std::u16string utf16 = RegistryUnitsFromText(text);
  std::string bytes;
  bytes.reserve(2 * utf16.size() + 2);
  for (const char16_t unit : utf16) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  bytes.append(2, '\0');
  return {type, bytes};
}

std::optional<std::int32_t> DwordFrom(const RegistryValue& value) {
  if (value.type != ValueType::kDword || value.data.size() != 4) return std::nullopt;
  std::uint32_t bits = 0;
  // Without the uint8_t step, a signed char holding 0xFE would extend its sign over the higher
  // bytes.
  for (int i = 0; i < 4; ++i) bits |= std::uint32_t(std::uint8_t(value.data[i])) << 8 * i;
  return static_cast<std::int32_t>(bits);
}

std::optional<std::string> StringFrom(const RegistryValue& value) {
  if (value.data.empty()) return std::string();
  if (value.type != ValueType::kSz && value.type != ValueType::kExpandSz) return std::nullopt;
  std::u16string utf16;
  // Both bytes of a pair must exist: with 5 bytes, i takes 0 and 2 only.
  for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
    const auto unit = char16_t(std::uint8_t(value.data[i]) | std::uint8_t(value.data[i + 1]) << 8);
    if (unit == u'\0') break;
    utf16 += unit;
  }
  return TextFromRegistryUnits(utf16);
}

}  // namespace swaptide
