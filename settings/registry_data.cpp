#include "registry_data.h"

#include <QtEndian>

namespace swaptide {

RegistryValue DwordValue(std::int32_t number) {
  QByteArray bytes(4, '\0');
  qToLittleEndian<std::int32_t>(number, bytes.data());
  return {ValueType::kDword, bytes};
}

RegistryValue StringValue(const QString& text, ValueType type) {
  QByteArray bytes((text.size() + 1) * 2, '\0');
  qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
  return {type, bytes};
}

std::optional<std::int32_t> DwordFrom(const RegistryValue& value) {
  if (value.type != ValueType::kDword || value.data.size() != 4) return std::nullopt;
  return qFromLittleEndian<std::int32_t>(value.data.constData());
}

std::optional<QString> StringFrom(const RegistryValue& value) {
  if (value.data.isEmpty()) return QString();
  if (value.type != ValueType::kSz && value.type != ValueType::kExpandSz) return std::nullopt;
  QString text(value.data.size() / 2, Qt::Uninitialized);
  qFromLittleEndian<char16_t>(value.data.constData(), text.size(), text.data());
  const qsizetype end = text.indexOf(QChar(u'\0'));
  if (end >= 0) text.truncate(end);
  return text;
}

}  // namespace swaptide
