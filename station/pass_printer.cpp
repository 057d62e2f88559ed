#include "station/pass_printer.h"

#include <cerrno>
#include <cstring>

namespace swaptide {

PassPrinter::PassPrinter(std::FILE* out, bool prioritized)
    : out_(out), prioritized_(prioritized), flusher_([this] { FlushHeldLines(); }) {}

PassPrinter::~PassPrinter() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_one();
  flusher_.join();
  Flush();
}

void PassPrinter::PrintLine(std::string_view line) {
  if (outputLost_) return;
  const bool failed = line.starts_with("Error with: ");
  // A file a writer holds is rechecked every few seconds while it is written: said when it is
  // first left, and then not until its rename.
  if (failed || line.starts_with("Still being written: ")) {
    // A failure's line ends with the reason: the same line is the same failure for the same
    // reason.
    const std::size_t hash = std::hash<std::string_view>()(line);
    passFailures_.insert(hash);
    if (standingFailures_.contains(hash)) {
      passHeldBackLines_ = true;
      return;
    }
  }
  passFailedEntries_ |= failed;
  passPrintedLines_ = true;
  Print(failed ? LogPriority::kWarning : LogPriority::kInfo, line);
  // One write per line would cost a backlog's pass a system call per file: the flusher writes
  // them out together.
  const std::lock_guard lock(mutex_);
  if (!heldSince_) {
    heldSince_ = std::chrono::steady_clock::now();
    changed_.notify_one();
  }
}

void PassPrinter::PrintPass(const PassReport& report) {
  const bool quiet = report.foundNothing || report.unreadable;
  const bool repeatsQuiet = quiet && report.text == lastQuietText_;
  lastQuietText_ = quiet ? report.text : std::string();
  const LogPriority priority =
      report.unreadable || passFailedEntries_ ? LogPriority::kWarning : LogPriority::kInfo;
  const bool allHeldBack = passHeldBackLines_ && !passPrintedLines_;
  passFailedEntries_ = false;
  passPrintedLines_ = false;
  passHeldBackLines_ = false;
  standingFailures_ = std::move(passFailures_);
  passFailures_.clear();
  if (repeatsQuiet || allHeldBack || outputLost_) return;
  if (report.unreadable) {
    // The program stays and waits for it, as for a share mounted late.
    Print(priority, report.text + "; its files are renamed as soon as it can be read");
  } else if (quiet) {
    Print(priority, report.text);
  }
  if (!report.title.empty()) Print(priority, report.title);
  Flush();
}

void PassPrinter::PrintMessage(std::string_view message, LogPriority priority) {
  if (outputLost_) return;
  Print(priority, message);
  Flush();
}

void PassPrinter::Print(LogPriority priority, std::string_view line) {
  const std::lock_guard lock(printing_);
  if (prioritized_) std::fputs(PriorityPrefix(priority).c_str(), out_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
}

// From either thread: the stream's own lock keeps a flush and a write apart.
void PassPrinter::Flush() {
  {
    const std::lock_guard lock(mutex_);
    heldSince_.reset();
  }
  if (outputLost_) return;
  if (std::fflush(out_) != 0 || std::ferror(out_)) {
    // A reader that has gone does not come back; scanning goes on without it.
    if (!outputLost_.exchange(true)) {
      PrintDiagnostic(LogPriority::kWarning,
                      std::string("Cannot print the passes any more: ") + std::strerror(errno));
    }
  }
}

// A thread, not a check at the next line: the pass itself may be held in a rename for as long
// as a stalled share takes.
void PassPrinter::FlushHeldLines() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || heldSince_; });
    if (ending_) return;
    const auto due = *heldSince_ + kLongestHold;
    // Woken early only to end; a flush by the pass meanwhile just finds nothing held.
    if (changed_.wait_until(lock, due, [this] { return ending_; })) return;
    if (!heldSince_) continue;
    lock.unlock();
    Flush();
    lock.lock();
  }
}

}  // namespace swaptide
