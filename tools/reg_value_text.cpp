/*
 * Converts registry values between command-line text and stored form. ValueFromText picks a parser
 * by type, and each parser either takes the whole text or throws; ValueText goes the other way,
 * choosing by the value's type and, for numbers, by whether DwordFrom can read the data. One table
 * of type names serves TypeFromName and TypeName, so a type added there is known in both
 * directions.
 */
#include "tools/reg_value_text.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "settings/registry_data.h"
#include "text/fold_case.h"

namespace swaptide {
namespace {

constexpr std::array<std::pair<ValueType, const char*>, 4> kTypeNames{{
    {ValueType::kSz, "REG_SZ"},
    {ValueType::kExpandSz, "REG_EXPAND_SZ"},
    {ValueType::kBinary, "REG_BINARY"},
    {ValueType::kDword, "REG_DWORD"},
}};

// reg.exe shows a REG_DWORD in small letters and bytes in capitals.
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kHexCapitals[] = "0123456789ABCDEF";

// The value of a hex digit in either case, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only digits: no sign, no spaces, no second prefix.
std::optional<std::uint64_t> NumberFrom(std::string_view digits, int base) {
  // Catches "0x" with nothing after it as well as empty data.
  if (digits.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    // HexDigit also accepts letters, so the base check is what refuses "1a" as decimal: a is 10,
    // not below 10.
    if (digit < 0 || digit >= base) return std::nullopt;
    number = number * base + digit;
    // Checked after each digit, so number is below 2^32 before the next multiplication and the
    // 64-bit arithmetic cannot wrap, however long the text.
    if (number > 0xFFFFFFFFull) return std::nullopt;
  }
  return number;
}

RegistryValue DwordFromText(const std::string& text) {
  // Only the 0x prefix selects hex; a plain leading zero does not mean octal, so "010" is 10.
  const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::optional<std::uint64_t> number =
      NumberFrom(std::string_view(text).substr(hex ? 2 : 0), hex ? 16 : 10);
  if (!number) {
    throw std::invalid_argument(
        "REG_DWORD data must be a number from 0 to 4294967295 or 0x0 to 0xffffffff");
  }
  // The bits are kept and only the sign reading changes: 4294967295 becomes -1, and ValueText
  // casts back to print 0xffffffff.
  return DwordValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(*number)));
}

RegistryValue BinaryFromText(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    // Stopping early leaves bytes short, which the length check below turns into the error: "0AG1"
    // yields one byte for four characters. Empty text passes as zero bytes.
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  if (text.size() % 2 != 0 || bytes.size() * 2 != text.size()) {
    throw std::invalid_argument("REG_BINARY data must be pairs of hex digits");
  }
  return {ValueType::kBinary, bytes};
}

std::string Hex(std::uint32_t number) {
  std::string digits;
  // Digits come out lowest first and are put in front: 26 gives "a", then "1a". Testing at the end
  // makes 0 print as "0".
  do {
    digits.insert(digits.begin(), kHexDigits[number % 16]);
    number /= 16;
  } while (number != 0);
  return digits;
}

}  // namespace

std::optional<ValueType> TypeFromName(const std::string& name) {
  for (const auto& [type, typeName] : kTypeNames) {
    if (FoldCase(name) == FoldCase(typeName)) return type;
  }
  return std::nullopt;
}

std::string TypeName(ValueType type) {
  for (const auto& [known, typeName] : kTypeNames) {
    if (known == type) return typeName;
  }
  // A type outside the table is shown by number, 11 as REG_TYPE_11; TypeFromName does not accept
  // that form back.
  return "REG_TYPE_" + std::to_string(static_cast<std::uint32_t>(type));
}

RegistryValue ValueFromText(ValueType type, const std::string& text) {
  switch (type) {
    case ValueType::kDword:
      return DwordFromText(text);
    case ValueType::kBinary:
      return BinaryFromText(text);
    default:
      return StringValue(text, type);
  }
}

std::string ValueText(const RegistryValue& value) {
  if (value.type == ValueType::kSz || value.type == ValueType::kExpandSz) {
    return *StringFrom(value);
  }
  // When DwordFrom gives no number, the data falls through to the byte dump below.
  if (const std::optional<std::int32_t> number = DwordFrom(value)) {
    return "0x" + Hex(static_cast<std::uint32_t>(*number));
  }
  std::string text;
  for (const char byte : value.data) {
    // char may be signed; without the cast a byte such as 0xAB could index before the table.
    const auto b = static_cast<unsigned char>(byte);
    text += kHexCapitals[b / 16];
    text += kHexCapitals[b % 16];
  }
  return text;
}

}  // namespace swaptide
