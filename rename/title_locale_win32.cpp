#include <windows.h>

#include "rename/title_locale.h"
#include "rename/windows_locale.h"
#include "text/wtf8.h"

namespace swaptide {
namespace {

// The locale's text for `item`; empty where it gives none.
std::wstring LocaleText(const wchar_t* locale, LCTYPE item) {
  wchar_t text[80];
  const int length = GetLocaleInfoEx(locale, item, text, int(std::size(text)));
  // The length counts the terminating null: 4 means three characters, 1 an empty text, 0 a
  // failure.
  return length > 1 ? std::wstring(text, length - 1) : std::wstring();
}

}  // namespace

TitleLocale TitleLocaleOf(const std::string& locale) {
  static constexpr const char* kEnglishMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::optional<std::wstring> name = WindowsLocaleName(locale);
  // An empty string here is the invariant locale, so only nullopt may select the user's own.
  const wchar_t* id = name ? name->c_str() : LOCALE_NAME_USER_DEFAULT;
  TitleLocale texts;
  for (int month = 0; month < 12; ++month) {
    const std::wstring abbreviation = LocaleText(id, LOCALE_SABBREVMONTHNAME1 + month);
    texts.monthAbbreviations[month] =
        abbreviation.empty() ? kEnglishMonths[month] : Wtf8FromUtf16(abbreviation);
  }
  // Only its first character separates the fields.
  const std::wstring separator = LocaleText(id, LOCALE_STIME);
  texts.timeSeparator = separator.empty() ? ":" : Wtf8FromUtf16(separator.substr(0, 1));
  return texts;
}

}  // namespace swaptide
