#pragma once
// The window title a pass reports its outcome in.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace swaptide {

// `utc` as the title shows it, e.g. "Apr-05 08:15:07": the locale's abbreviated month, the day,
// then hours, minutes and seconds (truncated) joined by the locale's time separator.
QString TitleStamp(const QDateTime& utc, const QLocale& locale);

// "Swaptide  " + TitleStamp(utc, locale) + `ending`.
QString StatusTitle(const QDateTime& utc, const QLocale& locale, const QString& ending);

}  // namespace swaptide
