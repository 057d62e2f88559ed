#pragma once
// The window title a pass reports its outcome in.

#include <string>
#include <string_view>

#include "rename/title_locale.h"
#include "rename/utc_clock.h"

namespace swaptide {

// `utc` as the title shows it, e.g. "Apr-05 08:15:07": the locale's abbreviated month, the day,
// then hours, minutes and seconds joined by the locale's time separator; the time is rounded to
// the millisecond, then its seconds truncated.
std::string TitleStamp(UtcTime utc, const TitleLocale& locale);

// "Swaptide  " + TitleStamp(utc, locale) + `ending`.
std::string StatusTitle(UtcTime utc, const TitleLocale& locale, std::string_view ending);

}  // namespace swaptide
