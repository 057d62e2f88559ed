#pragma once
// The program as a station runs it: swaptide started with -start on Qt's offscreen platform, its
// directory and satellites set with swaptide-reg in a store of its own, timed from launch to the
// title it prints after its first pass.

#include <string>
#include <string_view>

#include "bench/stopwatch.h"

namespace swaptide::bench {

class ProgramPass {
 public:
  // `program` and `regTool` are the built swaptide and swaptide-reg.
  ProgramPass(std::string program, std::string regTool);
  ~ProgramPass();
  ProgramPass(const ProgramPass&) = delete;
  ProgramPass& operator=(const ProgramPass&) = delete;

  // A launch on `dir` less a launch on an empty directory: what the pass adds to starting,
  // showing and waiting for the first pass. CPU time is the program's own.
  PassTime operator()(const std::string& dir, std::string_view from, std::string_view to);

  // By how many bytes the program's peak resident size at its title rises above the same peak
  // on an empty directory (its idle peak).
  long long PeakRise(const std::string& dir, std::string_view from, std::string_view to);

 private:
  struct Launch {
    PassTime time;
    long long peakBytes;
  };

  // Sets the store, starts the program, reads its output up to the title, takes the figures,
  // then closes it with SIGTERM as a service manager would.
  Launch LaunchOn(const std::string& dir, std::string_view from, std::string_view to);

  std::string program_;
  std::string regTool_;
  std::string store_;     // the program's SWAPTIDE_REGISTRY_DIR
  std::string emptyDir_;  // the directory of the idle launches
};

}  // namespace swaptide::bench
