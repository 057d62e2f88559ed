#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "rename/collation.h"
#include "rename/windows_locale.h"
#include "text/wtf8.h"

namespace swaptide {

struct Collation::Platform {
  std::optional<std::wstring> locale;  // none: the user's locale
};

Collation::Collation(const std::string& locale)
    : platform_(std::make_unique<Platform>(WindowsLocaleName(locale))) {}

Collation::~Collation() = default;

std::string Collation::SortKey(std::string_view text) const {
  // LCMapStringEx refuses an empty text; nothing sorts before it.
  if (text.empty()) return {};
  // Keys compared as bytes order their texts as CompareStringW does with the same flags.
  const wchar_t* locale = platform_->locale ? platform_->locale->c_str() : LOCALE_NAME_USER_DEFAULT;
  const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
  const std::wstring utf16 = Utf16FromWtf8(text);
  const int length = int(utf16.size());
  const int size =
      LCMapStringEx(locale, flags, utf16.data(), length, nullptr, 0, nullptr, nullptr, 0);
  if (size == 0) throw std::runtime_error("no sort key: error " + std::to_string(GetLastError()));
  std::string key(size, '\0');
  LCMapStringEx(locale, flags, utf16.data(), length, reinterpret_cast<wchar_t*>(key.data()), size,
                nullptr, nullptr, 0);
  // The terminating zero byte orders nothing.
  key.pop_back();
  return key;
}

// The system's default sort is a word sort, which passes over hyphens and apostrophes: not one
// character at a time.
std::optional<AsciiRanks> Collation::RanksOfAscii() const { return std::nullopt; }

}  // namespace swaptide
