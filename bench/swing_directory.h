#pragma once
// A real directory filled for one scenario, whose matching entries swing from one satellite's
// names to the other's and back, so that every pass over it has the same work to do.

#include <functional>
#include <string>
#include <string_view>

#include "bench/stopwatch.h"

namespace swaptide::bench {

// One rename pass over `dir`, from the names of satellite `from` to those of `to`.
using Pass =
    std::function<void(const std::string& dir, std::string_view from, std::string_view to)>;

// A pass that times itself, for one whose time is not simply how long the call takes.
using TimedPass =
    std::function<PassTime(const std::string& dir, std::string_view from, std::string_view to)>;

// `pass`, timed as a whole.
TimedPass Timed(Pass pass);

class SwingDirectory {
 public:
  // Makes a new directory under `parent` holding `matching` rapid-scan entries, all in one
  // two-second slot, beside `others` entries that no pass matches. The slot is long past, or
  // the last minute where `justWritten`.
  SwingDirectory(const std::string& parent, int matching, int others, bool justWritten = false);
  ~SwingDirectory();
  SwingDirectory(const SwingDirectory&) = delete;
  SwingDirectory& operator=(const SwingDirectory&) = delete;

  const std::string& Path() const { return path_; }

  // Runs `pass` once towards the other satellite, checks that it renamed every matching entry
  // and nothing else, and returns the time it gives.
  PassTime RunPass(const TimedPass& pass);

 private:
  std::string path_;
  int matching_;
  bool namedForA_ = true;
};

}  // namespace swaptide::bench
