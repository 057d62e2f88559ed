/*
 * Collects facts about the machine from system calls and /proc, and measures the load that other
 * processes put on it. BusyMeter notes the wall clock, the machine's busy time and this process's
 * own when it is built; OtherBusyCores reads all three again and works with the differences, so it
 * can be called repeatedly.
 */
#include "bench/machine.h"

#include <mntent.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/stopwatch.h"

namespace swaptide::bench {
namespace {

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// The type of the mount that holds `path`: the longest mount point that is a prefix of it.
std::string FileSystemType(const std::string& path) {
  // Mount points are compared as text, so symbolic links have to be resolved first; a path that
  // doesn't exist throws here.
  const std::string real = std::filesystem::canonical(path).string();
  std::string type = "unknown";
  std::size_t longest = 0;
  FILE* mounts = setmntent("/proc/self/mounts", "r");
  if (!mounts) return type;
  while (const mntent* mount = getmntent(mounts)) {
    const std::string dir = mount->mnt_dir;
    // The character after the prefix must be a slash, or a mount on /data would also claim
    // /database.
    const bool holds = real.rfind(dir, 0) == 0 &&
                       (dir == "/" || real.size() == dir.size() || real[dir.size()] == '/');
    // With equal lengths the later line wins, as a later mount on the same point covers the
    // earlier one.
    if (holds && dir.size() >= longest) {
      longest = dir.size();
      type = mount->mnt_type;
    }
  }
  endmntent(mounts);
  return type;
}

// Seconds of CPU that all cores spent on anything but idling and waiting, from /proc/stat.
double MachineBusySeconds() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  long long user, nice, system, idle, iowait, irq, softirq, steal;
  stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
  return static_cast<double>(user + nice + system + irq + softirq + steal) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

Machine DescribeMachine(const std::string& benchParent) {
  struct sysinfo memory {};
  sysinfo(&memory);
  utsname name{};
  uname(&name);
  return {static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), CpuModel(),
          static_cast<double>(memory.totalram) * memory.mem_unit / (1 << 30),
          std::string(name.sysname) + " " + name.release, FileSystemType(benchParent)};
}

BusyMeter::BusyMeter()
    : start_(std::chrono::steady_clock::now()),
      machineBusySeconds_(MachineBusySeconds()),
      ownSeconds_(OwnCpuSeconds()) {}

double BusyMeter::OtherBusyCores() const {
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start_;
  const double others =
      (MachineBusySeconds() - machineBusySeconds_) - (OwnCpuSeconds() - ownSeconds_);
  // 60 busy seconds on the machine, 40 of them our own, over 10 seconds give 2 cores; a difference
  // below zero counts as 0.
  return others > 0 ? others / wall.count() : 0;
}

}  // namespace swaptide::bench
