#include "rename/windows_locale.h"

#include <algorithm>

namespace swaptide {

std::optional<std::wstring> WindowsLocaleName(const std::string& locale) {
  if (locale.empty()) return std::nullopt;
  // Drops character set and modifier: "de_DE@euro" leaves "de_DE"; with neither, the whole name
  // stays.
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return std::wstring();
  std::wstring windowsName(name.begin(), name.end());
  std::replace(windowsName.begin(), windowsName.end(), L'_', L'-');
  return windowsName;
}

}  // namespace swaptide
