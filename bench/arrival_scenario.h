#pragma once
// Received files dropped into a directory the running program scans, as a station drops them:
// how long each waits for its new name, how many passes a burst brings, and what the program
// costs while nothing arrives.

#include <array>
#include <string>
#include <vector>

#include "swing_directory.h"

namespace swaptide::bench {

// The program's cost over a minute with nothing arriving.
struct IdleMinute {
  double cpuSeconds;
  long long wakeups;  // times its threads (those alive at the end) went to sleep and woke again
};

struct ArrivalRun {
  bool watch;                       // started with -watch
  std::vector<double> latencies;    // seconds from close or move-in to the new name, each file
  std::vector<int> passesPerBurst;  // passes the program printed a title for, each burst
};

class ArrivalScenario {
 public:
  static constexpr int kBursts = 5;
  static constexpr int kFilesPerBurst = 40;
  static constexpr int kFileBytes = 10 * 1024;
  static constexpr int kOthers = 100000;

  // `program` and `regTool` are the built swaptide and swaptide-reg; the directory, filled with
  // kOthers entries no pass matches, and the folder files are written in before being moved in
  // are made under `parent`, so both are on one file system.
  ArrivalScenario(std::string program, std::string regTool, const std::string& parent);
  ~ArrivalScenario();
  ArrivalScenario(const ArrivalScenario&) = delete;
  ArrivalScenario& operator=(const ArrivalScenario&) = delete;

  const std::string& Directory() const { return directory_.Path(); }

  // Starts the program with -start (and -watch), drops the bursts, half of each written in
  // place and half moved in, each burst once the last is renamed, at a different point of the
  // 45-second wait; leaves the directory as it found it.
  ArrivalRun Drop(bool watch);

  // What the program uses in the minute after its first pass with nothing arriving: with the
  // watch [0] and without it [1], run side by side so that both meet the same load. On the
  // scenario's directory, whose pass in that minute reads 100,000 entries; or, with `empty`, on
  // an empty one, where only the watch makes a difference.
  std::array<IdleMinute, 2> IdlePair(bool empty);

 private:
  std::vector<std::string> Arguments(bool watch) const;

  std::string program_;
  std::string regTool_;
  std::string store_;  // the program's SWAPTIDE_REGISTRY_DIR
  SwingDirectory directory_;
  std::string staging_;  // beside the directory: where moved-in files are written
  std::string empty_;    // beside it too, and empty
};

}  // namespace swaptide::bench
