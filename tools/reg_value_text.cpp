#include "reg_value_text.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "registry_data.h"

namespace swaptide {
namespace {

constexpr std::array<std::pair<ValueType, const char*>, 4> kTypeNames{{
    {ValueType::kSz, "REG_SZ"},
    {ValueType::kExpandSz, "REG_EXPAND_SZ"},
    {ValueType::kBinary, "REG_BINARY"},
    {ValueType::kDword, "REG_DWORD"},
}};

// Qt's number parsing also takes signs, spaces and other prefixes; the digits are checked first.
bool AllOf(const QString& text, QStringView digits) {
  for (const QChar c : text) {
    if (!digits.contains(c)) return false;
  }
  return true;
}

constexpr QStringView kDecimal = u"0123456789";
constexpr QStringView kHex = u"0123456789abcdefABCDEF";

RegistryValue DwordFromText(const QString& text) {
  const bool hex = text.startsWith(u"0x", Qt::CaseInsensitive);
  const QString digits = hex ? text.mid(2) : text;
  bool ok = !digits.isEmpty() && AllOf(digits, hex ? kHex : kDecimal);
  const qulonglong number = ok ? digits.toULongLong(&ok, hex ? 16 : 10) : 0;
  if (!ok || number > 0xFFFFFFFFull) {
    throw std::invalid_argument(
        "REG_DWORD data must be a number from 0 to 4294967295 or 0x0 to 0xffffffff");
  }
  return DwordValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
}

RegistryValue BinaryFromText(const QString& text) {
  if (text.size() % 2 != 0 || !AllOf(text, kHex)) {
    throw std::invalid_argument("REG_BINARY data must be pairs of hex digits");
  }
  return {ValueType::kBinary, QByteArray::fromHex(text.toLatin1()).toStdString()};
}

}  // namespace

std::optional<ValueType> TypeFromName(const QString& name) {
  for (const auto& [type, typeName] : kTypeNames) {
    if (name.compare(QLatin1String(typeName), Qt::CaseInsensitive) == 0) return type;
  }
  return std::nullopt;
}

QString TypeName(ValueType type) {
  for (const auto& [known, typeName] : kTypeNames) {
    if (known == type) return QLatin1String(typeName);
  }
  return QStringLiteral("REG_TYPE_%1").arg(static_cast<std::uint32_t>(type));
}

RegistryValue ValueFromText(ValueType type, const QString& text) {
  switch (type) {
    case ValueType::kDword:
      return DwordFromText(text);
    case ValueType::kBinary:
      return BinaryFromText(text);
    default:
      return StringValue(text.toStdString(), type);
  }
}

QString ValueText(const RegistryValue& value) {
  if (value.type == ValueType::kSz || value.type == ValueType::kExpandSz) {
    return QString::fromStdString(*StringFrom(value));
  }
  if (const std::optional<std::int32_t> number = DwordFrom(value)) {
    return QStringLiteral("0x") + QString::number(static_cast<std::uint32_t>(*number), 16);
  }
  return QString::fromLatin1(QByteArray::fromStdString(value.data).toHex().toUpper());
}

}  // namespace swaptide
