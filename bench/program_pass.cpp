/*
 * Times and weighs whole runs of the program. Each figure comes from two launches, one on the
 * given directory and one on an empty folder, and is their difference. A launch writes the
 * settings into a private store, starts the program with its output in a pipe, waits for the title
 * line, takes the figures while the process still exists, and then ends and reaps it. The store
 * and the empty folder live as long as the object.
 */
#include "bench/program_pass.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "bench/program_process.h"

namespace swaptide::bench {
namespace {

long long PeakResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key; status >> key;) {
    long long kilobytes = 0;
    if (key == "VmHWM:" && status >> kilobytes) return kilobytes * 1024;
    status.ignore(1 << 16, '\n');
  }
  throw std::runtime_error("no VmHWM for process " + std::to_string(pid));
}

// Reads `fd` until a whole line that begins as a title has come; false at the end of the output.
// The lines before it are a backlog's megabytes: skipped from line break to line break.
bool ReadToTitle(int fd) {
  std::vector<char> buffer(1 << 16);
  std::string start;  // the present line's beginning, as long as a title's
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    for (std::string_view rest(buffer.data(), std::size_t(got)); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      // `start` outlives each read, so a title split between two reads is still found: after
      // "Swap" at the end of one buffer, up to 6 more characters come from the next.
      if (start.size() < kTitleStart.size())
        start += rest.substr(0, std::min(end, kTitleStart.size() - start.size()));
      if (end == std::string_view::npos) break;
      // Reached only once the line break has been seen, so a title without its line end doesn't
      // count yet.
      if (start == kTitleStart) return true;
      start.clear();
      rest.remove_prefix(end + 1);
    }
  }
}

}  // namespace

ProgramPass::ProgramPass(std::string program, std::string regTool)
    : program_(std::move(program)),
      regTool_(std::move(regTool)),
      store_(TemporaryFolder("store")),
      emptyDir_(TemporaryFolder("empty")) {}

ProgramPass::~ProgramPass() {
  // The error code overloads keep a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(store_, ignored);
  std::filesystem::remove_all(emptyDir_, ignored);
}

PassTime ProgramPass::operator()(const std::string& dir, std::string_view from,
                                 std::string_view to) {
  const PassTime full = LaunchOn(dir, from, to).time;
  const PassTime idle = LaunchOn(emptyDir_, from, to).time;
  return {full.wall - idle.wall, full.cpu - idle.cpu};
}

long long ProgramPass::PeakRise(const std::string& dir, std::string_view from,
                                std::string_view to) {
  const long long full = LaunchOn(dir, from, to).peakBytes;
  return full - LaunchOn(emptyDir_, from, to).peakBytes;
}

ProgramPass::Launch ProgramPass::LaunchOn(const std::string& dir, std::string_view from,
                                          std::string_view to) {
  // All three settings are written on each launch because the launches share one store, and before
  // the stopwatch starts, so that the runs of the tool aren't timed.
  SetSetting(regTool_, store_, "RSSsource", "REG_SZ", dir);
  SetSetting(regTool_, store_, "FromSatellite", "REG_DWORD", SatelliteIndex(from));
  SetSetting(regTool_, store_, "ToSatellite", "REG_DWORD", SatelliteIndex(to));

  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) ThrowErrno("pipe");
  const Stopwatch stopwatch;
  const pid_t pid = Spawn(
      {program_, "-start"},
      EnvironmentWith({"SWAPTIDE_REGISTRY_DIR=" + store_, "QT_QPA_PLATFORM=offscreen"}), output[1]);
  // While this process held a write end, the reads below would never see the end of the output.
  close(output[1]);
  const bool titled = ReadToTitle(output[0]);
  const double wall = stopwatch.Elapsed().wall;
  // Both figures come from /proc and must be read before the process is reaped. Without a title it
  // may already have ended and have no VmHWM line, so zeros are filled in until the check below
  // throws.
  Launch launch{{wall, titled ? CpuSeconds(pid) : 0}, titled ? PeakResidentBytes(pid) : 0};
  kill(pid, SIGTERM);
  // Drained, so that nothing it still writes can block its way out.
  char rest[4096];
  for (ssize_t got; (got = read(output[0], rest, sizeof rest)) != 0;) {
    if (got < 0 && errno != EINTR) break;
  }
  close(output[0]);
  const int status = Wait(pid);
  // Being killed by SIGTERM counts as a failure too: the program has to catch the signal and exit
  // with 0.
  if (!titled || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("swaptide on " + dir + " printed no title or failed, status " +
                             std::to_string(status));
  return launch;
}

}  // namespace swaptide::bench
