#include "pass_printer.h"

#include <cerrno>
#include <cstring>

namespace swaptide {

void PassPrinter::Print(std::FILE* out, const PassReport& report) {
  // A pass's text is never empty, so an empty one stands for a pass that found something.
  const bool quiet = report.foundNothing || report.unreadable;
  const bool repeatsQuiet = quiet && report.text == lastQuietText_;
  lastQuietText_ = quiet ? report.text : std::string();
  if (repeatsQuiet || outputLost_) return;
  // The text goes out as the pass made it: a backlog's is megabytes, not worth copying.
  std::fwrite(report.text.data(), 1, report.text.size(), out);
  std::fputc('\n', out);
  std::fwrite(report.title.data(), 1, report.title.size(), out);
  std::fputc('\n', out);
  Flush(out);
}

void PassPrinter::PrintLine(std::FILE* out, const std::string& line) {
  if (outputLost_) return;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  Flush(out);
}

void PassPrinter::Flush(std::FILE* out) {
  if (std::fflush(out) != 0 || std::ferror(out)) {
    // A reader that has gone does not come back; scanning goes on without it.
    outputLost_ = true;
    std::fprintf(stderr, "Cannot print the passes any more: %s\n", std::strerror(errno));
  }
}

}  // namespace swaptide
