#pragma once
// What a pass, and a message beside the passes, prints on standard output when nobody can see
// the window.

#include <cstdio>
#include <string>

#include "rename_pass.h"

namespace swaptide {

class PassPrinter {
 public:
  // Writes the pass's text and then its title (UTF-8) to `out`, one per line, and flushes it.
  // A pass that found nothing, or found the directory unreadable, is printed only when its text
  // differs from the pass before, so a quiet or a missing directory is reported when it starts
  // and when its reason changes, not every pass. Once `out` refuses a write (its reader has
  // gone), that is said in one line on standard error and nothing more is printed.
  void Print(std::FILE* out, const PassReport& report);
  // Writes `line` (UTF-8) and a line break to `out` among the passes, and flushes it.
  void PrintLine(std::FILE* out, const std::string& line);

 private:
  // Flushes `out`, or says once that it has been lost.
  void Flush(std::FILE* out);

  std::string lastQuietText_;  // the last pass's text when it renamed nothing; else empty
  bool outputLost_ = false;
};

}  // namespace swaptide
