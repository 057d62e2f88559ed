#include "pass_printer.h"

namespace swaptide {

void PassPrinter::Print(std::FILE* out, const PassReport& report, std::string_view title) {
  const bool repeatsQuiet = report.foundNothing && lastFoundNothing_;
  lastFoundNothing_ = report.foundNothing;
  if (repeatsQuiet) return;
  // The text goes out as the pass made it: a backlog's is megabytes, not worth copying.
  std::fwrite(report.text.data(), 1, report.text.size(), out);
  std::fputc('\n', out);
  std::fwrite(title.data(), 1, title.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace swaptide
