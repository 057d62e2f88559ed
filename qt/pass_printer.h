#pragma once
// What a pass, and a message beside the passes, prints on standard output when nobody can see
// the window.

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rename_pass.h"

namespace swaptide {

class PassPrinter {
 public:
  using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

  // The longest a printed line waits in the buffer once another line follows it.
  static constexpr std::chrono::milliseconds kLongestHold{250};

  // Prints to `out`, in UTF-8; `clock` times how long lines have waited.
  explicit PassPrinter(std::FILE* out, SteadyClock clock = std::chrono::steady_clock::now);

  // One line of the pass under way, as soon as its rename is done, so that a pass killed midway
  // leaves a record of what it renamed. Lines are buffered, and flushed at the first line that
  // finds the oldest of them waiting kLongestHold or longer.
  void PrintLine(std::string_view line);

  // At the pass's end: its title, after the lines PrintLine gave, and a flush. A pass that found
  // nothing, or found the directory unreadable, has no such lines: its text and title are printed
  // only when the text differs from the pass before, so a quiet or a missing directory is
  // reported when it starts and when its reason changes, not every pass. Once `out` refuses a
  // write (its reader has gone), that is said in one line on standard error and nothing more is
  // printed.
  void PrintPass(const PassReport& report);

  // A message among the passes (about the arrival watch, say), printed and flushed at once.
  void PrintMessage(std::string_view message);

 private:
  void Flush();

  std::FILE* out_;
  SteadyClock clock_;
  // When the oldest line not yet flushed was printed.
  std::optional<std::chrono::steady_clock::time_point> heldSince_;
  std::string lastQuietText_;  // the last pass's text when it renamed nothing; else empty
  bool outputLost_ = false;
};

}  // namespace swaptide
