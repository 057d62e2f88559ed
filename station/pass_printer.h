#pragma once
// What a pass, and a message beside the passes, prints on standard output when nobody can see
// the window.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "rename/rename_pass.h"
#include "system/diagnostics.h"

namespace swaptide {

class PassPrinter {
 public:
  // The longest a printed line waits in the buffer, however long the next rename takes.
  static constexpr std::chrono::milliseconds kLongestHold{250};

  // Prints to `out`, in UTF-8; with `prioritized`, each line begins with its syslog priority as
  // the journal reads it ("<6>").
  explicit PassPrinter(std::FILE* out, bool prioritized = false);
  // Flushes what is held.
  ~PassPrinter();
  PassPrinter(const PassPrinter&) = delete;
  PassPrinter& operator=(const PassPrinter&) = delete;

  // One line of the pass under way, as soon as its rename is done, so that a pass killed midway
  // leaves a record of what it renamed. Lines are buffered, and flushed by a thread of the
  // printer's own kLongestHold after the oldest of them was printed: a rename that hangs in the
  // system does not hold back the lines before it. A failed entry's line is a warning, printed
  // when the failure starts and when its reason changes: a line the pass before printed or held
  // back word for word is held back, and so is a line saying an entry is still being written.
  void PrintLine(std::string_view line);

  // At the pass's end: its title, after the lines PrintLine gave, and a flush; nothing for a pass
  // whose every line was held back (failures that stand as they stood). A pass that found
  // nothing, or found the directory unreadable, has no such lines: its text and title are printed
  // only when the text differs from the pass before, so a quiet or a missing directory is
  // reported when it starts and when its reason changes, not every pass. An unreadable directory
  // is a warning, said with the words that its files are renamed once it can be read; so is a
  // pass with failed entries. Once `out` refuses a write (its
  // reader has gone), that is said in one line on standard error and nothing more is printed.
  void PrintPass(const PassReport& report);

  // A message among the passes (about the arrival watch, say), printed and flushed at once.
  void PrintMessage(std::string_view message, LogPriority priority = LogPriority::kInfo);

 private:
  void Print(LogPriority priority, std::string_view line);
  void Flush();
  // The flushing thread's loop.
  void FlushHeldLines();

  std::FILE* const out_;
  const bool prioritized_;
  std::string lastQuietText_;  // the last pass's text when it renamed nothing; else empty
  bool passFailedEntries_ = false;
  // The failed entries' lines of the pass before and of this one, as hashes: a backlog that
  // fails whole costs a word per entry, not its text.
  std::unordered_set<std::size_t> standingFailures_;
  std::unordered_set<std::size_t> passFailures_;
  bool passPrintedLines_ = false;
  bool passHeldBackLines_ = false;
  std::atomic<bool> outputLost_{false};

  // Keeps a pass's lines, printed on its own thread, and a message from the window's thread from
  // running into one another.
  std::mutex printing_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // When the oldest line not yet flushed was printed.
  std::optional<std::chrono::steady_clock::time_point> heldSince_;
  bool ending_ = false;
  std::thread flusher_;
};

}  // namespace swaptide
