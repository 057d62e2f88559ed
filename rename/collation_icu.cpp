#include <unicode/ucol.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

#include "collation.h"
#include "fold_case.h"
#include "utf8.h"

namespace swaptide {
namespace {

// The locale that sorts, as POSIX ranks the variables for it.
std::string UserCollationLocale() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// "de_DE.UTF-8@euro" as ICU names it, "de_DE"; empty for the C locale.
std::string IcuLocale(std::string locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  return locale == "C" || locale == "POSIX" ? std::string() : locale;
}

}  // namespace

struct Collation::Platform {
  UCollator* collator = nullptr;  // none in the C locale
};

Collation::Collation(const std::string& locale) : platform_(std::make_unique<Platform>()) {
  const std::string name = IcuLocale(locale.empty() ? UserCollationLocale() : locale);
  if (name.empty()) return;
  UErrorCode status = U_ZERO_ERROR;
  platform_->collator = ucol_open(name.c_str(), &status);
  // Secondary strength tells accents apart but not letter case; punctuation and digits count as
  // they are, and composed and decomposed letters sort alike.
  ucol_setAttribute(platform_->collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  ucol_setAttribute(platform_->collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
  ucol_setAttribute(platform_->collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
  ucol_setAttribute(platform_->collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  if (U_FAILURE(status)) {
    ucol_close(platform_->collator);
    throw std::runtime_error(std::string("no collation for ") + name + ": " + u_errorName(status));
  }
}

Collation::~Collation() { ucol_close(platform_->collator); }

std::string Collation::SortKey(std::string_view text) const {
  if (platform_->collator == nullptr) {
    // The C locale sorts by code point, with letter case folded away.
    return FoldCase(text);
  }
  const std::u16string utf16 = Utf16FromUtf8(text);
  const auto length = static_cast<int32_t>(utf16.size());
  // Made in a buffer first, so that each key takes no more memory than it needs: a backlog
  // holds one per entry. The size ICU reports counts a terminating zero byte, which is left off.
  std::array<uint8_t, 512> buffer;
  const int32_t size = ucol_getSortKey(platform_->collator, utf16.data(), length, buffer.data(),
                                       static_cast<int32_t>(buffer.size()));
  if (size <= static_cast<int32_t>(buffer.size())) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), size > 0 ? size - 1 : 0);
  }
  std::string key(size, '\0');
  ucol_getSortKey(platform_->collator, utf16.data(), length, reinterpret_cast<uint8_t*>(key.data()),
                  size);
  key.resize(size - 1);
  return key;
}

}  // namespace swaptide
