#pragma once
// Received files dropped into a directory the running program scans, as a station drops them:
// how long each waits for its new name, alone and in a burst, what a file held open costs, and
// what the program costs while nothing arrives.

#include <array>
#include <string>
#include <vector>

#include "bench/swing_directory.h"

namespace swaptide::bench {

// The program's cost over a minute with nothing arriving.
struct IdleMinute {
  double cpuSeconds;
  long long wakeups;  // times its threads (those alive at the end) went to sleep and woke again
};

// The watching program's answer to arrivals, times in seconds.
struct ArrivalRun {
  std::vector<double> lone;   // from close or move-in to the new name, each lone arrival
  std::vector<double> burst;  // the same, each file of the burst
  double burstSpan = 0;       // from the burst's first close to its last
  double burstCpu = 0;        // the program's CPU from the burst's start to its last new name
  IdleMinute held;            // the program's minute while a writer holds one file open
};

class ArrivalScenario {
 public:
  static constexpr int kLone = 20;
  static constexpr int kBurstFiles = 1000;
  static constexpr int kBurstPerSecond = 200;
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

  // Starts the program with -start -watch and, once its first pass is done: drops kLone files
  // one at a time, half written in place and half moved in, each once the last is renamed; then
  // writes kBurstFiles in place at kBurstPerSecond; then holds one file open for a minute before
  // closing it. Leaves the directory as it found it.
  ArrivalRun Drop();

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
