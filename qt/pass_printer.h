#pragma once
// What a pass prints on standard output when nobody can see the window.

#include <cstdio>
#include <string_view>

#include "rename_pass.h"

namespace swaptide {

class PassPrinter {
 public:
  // Writes the pass's text and then `title` (UTF-8) to `out`, one per line, and flushes it;
  // nothing for a pass that found nothing after one that found nothing too, so a quiet directory
  // is reported once, not every pass.
  void Print(std::FILE* out, const PassReport& report, std::string_view title);

 private:
  bool lastFoundNothing_ = false;
};

}  // namespace swaptide
