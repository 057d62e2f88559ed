/*
 * Each pass is compared with the one before through lastFoundNothing_, so one printer must be
 * given every pass in order.
 */
#include "pass_printer.h"

namespace swaptide {

QString PassPrinter::TextFor(const PassReport& report, const QString& title) {
  const bool repeatsQuiet = report.foundNothing && lastFoundNothing_;
  lastFoundNothing_ = report.foundNothing;
  if (repeatsQuiet) return {};
  return report.lines.join(u'\n') + u'\n' + title + u'\n';
}

}  // namespace swaptide
