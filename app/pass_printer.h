#pragma once
// What a pass prints on standard output when nobody can see the window.

#include <QString>

#include "rename/rename_pass.h"

namespace swaptide {

class PassPrinter {
 public:
  // The pass's log lines and then `title`, one per line; empty for a pass that found nothing
  // after one that found nothing too, so a quiet directory is reported once, not every pass.
  QString TextFor(const PassReport& report, const QString& title);

 private:
  bool lastFoundNothing_ = false;
};

}  // namespace swaptide
