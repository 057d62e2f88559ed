#pragma once
// The machine a run was made on and how busy the rest of it was meanwhile: ratios measured on
// a shared machine mean little without both.

#include <chrono>
#include <string>

namespace swaptide::bench {

struct Machine {
  int cores;
  std::string cpu;
  double memoryGiB;
  std::string kernel;
  std::string fileSystem;  // type of the file system holding the bench directories
};

Machine DescribeMachine(const std::string& benchParent);

// CPU time the rest of the machine used from construction on, apart from this process and the
// children it waited for.
class BusyMeter {
 public:
  BusyMeter();
  // Average number of cores the rest of the machine kept busy since construction.
  double OtherBusyCores() const;

 private:
  std::chrono::steady_clock::time_point start_;
  double machineBusySeconds_;
  double ownSeconds_;
};

}  // namespace swaptide::bench
