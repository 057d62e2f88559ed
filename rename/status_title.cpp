#include "status_title.h"

namespace swaptide {

using namespace Qt::StringLiterals;
namespace {

// The locale states no separator of its own; its short time format shows the one it uses: the
// first character after the hour field that is neither a letter nor a quote.
QChar TimeSeparator(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  bool quoted = false;
  qsizetype i = 0;
  for (; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') {
      quoted = !quoted;
    } else if (!quoted && (c == u'h' || c == u'H')) {
      break;
    }
  }
  for (; i < format.size(); ++i) {
    const QChar c = format[i];
    if (!c.isLetter() && c != u'\'') return c;
  }
  return u':';
}

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

}  // namespace

QString TitleStamp(const QDateTime& utc, const QLocale& locale) {
  const QDate date = utc.date();
  const QTime time = utc.time();
  const QChar separator = TimeSeparator(locale);
  return locale.monthName(date.month(), QLocale::ShortFormat) + u'-' + TwoDigits(date.day()) +
         u' ' + TwoDigits(time.hour()) + separator + TwoDigits(time.minute()) + separator +
         TwoDigits(time.second());
}

QString StatusTitle(const QDateTime& utc, const QLocale& locale, const QString& ending) {
  return u"Swaptide  "_s + TitleStamp(utc, locale) + ending;
}

}  // namespace swaptide
