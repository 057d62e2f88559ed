#include "rename/status_title.h"

namespace swaptide {
namespace {

// Days, hours, minutes and seconds all lie below 100.
void AppendTwoDigits(std::string& text, long value) {
  text += char('0' + value / 10);
  text += char('0' + value % 10);
}

}  // namespace

std::string TitleStamp(UtcTime utc, const TitleLocale& locale) {
  using namespace std::chrono;
  // The date below is taken from this rounded value, so a carry reaches it too: 23:59:59.9996
  // becomes 00:00:00 of the following day.
  const sys_seconds second = floor<seconds>(round<milliseconds>(utc));
  const sys_days day = floor<days>(second);
  const hh_mm_ss time{second - day};
  const year_month_day date{day};
  std::string stamp = locale.monthAbbreviations[unsigned(date.month()) - 1];
  stamp += '-';
  AppendTwoDigits(stamp, unsigned(date.day()));
  stamp += ' ';
  AppendTwoDigits(stamp, time.hours().count());
  stamp += locale.timeSeparator;
  AppendTwoDigits(stamp, time.minutes().count());
  stamp += locale.timeSeparator;
  AppendTwoDigits(stamp, time.seconds().count());
  return stamp;
}

std::string StatusTitle(UtcTime utc, const TitleLocale& locale, std::string_view ending) {
  std::string title = "Swaptide  " + TitleStamp(utc, locale);
  title += ending;
  return title;
}

}  // namespace swaptide
