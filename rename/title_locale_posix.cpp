#include <langinfo.h>
#include <locale.h>

#include <cctype>

#include "rename/title_locale.h"
#include "text/utf8.h"

namespace swaptide {
namespace {

constexpr const char* kEnglishMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The C library's wide forms of its locale texts: UTF-8 can be made from them whatever the
// locale's own character set.
const wchar_t* WideText(nl_item item, locale_t locale) {
  return reinterpret_cast<const wchar_t*>(nl_langinfo_l(item, locale));
}

std::string Utf8(const wchar_t* text) {
  std::string utf8;
  for (; *text != L'\0'; ++text) AppendUtf8(utf8, char32_t(*text));
  return utf8;
}

// The first punctuation after the hour in the locale's time format ("%H:%M:%S" gives ':'); a
// format such as "%r" shows none, and the stamp then takes ':'.
std::string TimeSeparator(const wchar_t* format) {
  bool afterHour = false;
  for (const wchar_t* c = format; *c != L'\0'; ++c) {
    if (*c == L'%') {
      while (c[1] == L'E' || c[1] == L'O' || c[1] == L'-' || c[1] == L'_' || c[1] == L'0') ++c;
      if (c[1] == L'\0') break;
      ++c;
      afterHour = afterHour || *c == L'H' || *c == L'I' || *c == L'k' || *c == L'l';
    } else if (afterHour && *c < 0x80 && std::ispunct(int(*c))) {
      return std::string(1, char(*c));
    }
  }
  return ":";
}

}  // namespace

TitleLocale TitleLocaleOf(const std::string& locale) {
  // An empty name reads LC_ALL, LC_TIME and LANG as setlocale does; a locale the system does not
  // have gives the C locale's texts.
  locale_t time = newlocale(LC_TIME_MASK, locale.c_str(), locale_t(0));
  if (time == locale_t(0)) time = newlocale(LC_TIME_MASK, "C", locale_t(0));
  TitleLocale texts;
  for (int month = 0; month < 12; ++month) {
    texts.monthAbbreviations[month] = Utf8(WideText(_NL_WABMON_1 + month, time));
    if (texts.monthAbbreviations[month].empty()) {
      texts.monthAbbreviations[month] = kEnglishMonths[month];
    }
  }
  texts.timeSeparator = TimeSeparator(WideText(_NL_WT_FMT, time));
  freelocale(time);
  return texts;
}

}  // namespace swaptide
