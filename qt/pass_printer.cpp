#include "pass_printer.h"

#include <cerrno>
#include <cstring>

namespace swaptide {

PassPrinter::PassPrinter(std::FILE* out, SteadyClock clock) : out_(out), clock_(std::move(clock)) {}

void PassPrinter::PrintLine(std::string_view line) {
  if (outputLost_) return;
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  // One write per line would cost a backlog's pass a system call per file.
  const auto now = clock_();
  if (!heldSince_) {
    heldSince_ = now;
  } else if (now - *heldSince_ >= kLongestHold) {
    Flush();
  }
}

void PassPrinter::PrintPass(const PassReport& report) {
  const bool quiet = report.foundNothing || report.unreadable;
  const bool repeatsQuiet = quiet && report.text == lastQuietText_;
  lastQuietText_ = quiet ? report.text : std::string();
  if (repeatsQuiet || outputLost_) return;
  if (quiet) {
    std::fwrite(report.text.data(), 1, report.text.size(), out_);
    std::fputc('\n', out_);
  }
  std::fwrite(report.title.data(), 1, report.title.size(), out_);
  std::fputc('\n', out_);
  Flush();
}

void PassPrinter::PrintMessage(std::string_view message) {
  if (outputLost_) return;
  std::fwrite(message.data(), 1, message.size(), out_);
  std::fputc('\n', out_);
  Flush();
}

void PassPrinter::Flush() {
  heldSince_.reset();
  if (std::fflush(out_) != 0 || std::ferror(out_)) {
    // A reader that has gone does not come back; scanning goes on without it.
    outputLost_ = true;
    std::fprintf(stderr, "Cannot print the passes any more: %s\n", std::strerror(errno));
  }
}

}  // namespace swaptide
