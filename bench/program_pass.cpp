#include "program_pass.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace swaptide::bench {
namespace {

constexpr std::string_view kTitleStart = "Swaptide  ";

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string TemporaryFolder(const std::string& what) {
  std::string pattern = "/tmp/swaptide-bench-" + what + ".XXXXXX";
  if (!mkdtemp(pattern.data())) ThrowErrno("mkdtemp " + pattern);
  return pattern;
}

// This process's environment with `changes` ("NAME=value") put in place of their namesakes.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> environment = changes;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view entry = *variable;
    bool replaced = false;
    for (const std::string& change : changes) {
      replaced = replaced || entry.substr(0, entry.find('=') + 1) ==
                                 std::string_view(change).substr(0, change.find('=') + 1);
    }
    if (!replaced) environment.emplace_back(entry);
  }
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts `args` with `environment`, standard output into `stdoutFd` (to /dev/null when -1),
// standard error to /dev/null.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> environment, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int error = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                                Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  if (error) throw std::system_error(error, std::generic_category(), "posix_spawn " + args[0]);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) ThrowErrno("waitpid");
  }
  return status;
}

// User and system seconds the process has used so far, from /proc/PID/stat.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 14; ++i) fields >> field;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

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
      if (start.size() < kTitleStart.size())
        start += rest.substr(0, std::min(end, kTitleStart.size() - start.size()));
      if (end == std::string_view::npos) break;
      if (start == kTitleStart) return true;
      start.clear();
      rest.remove_prefix(end + 1);
    }
  }
}

// The selectors list "MSG1" to "MSG4" at indexes 0 to 3.
std::string SatelliteIndex(std::string_view satellite) {
  return std::to_string(satellite.back() - '1');
}

}  // namespace

ProgramPass::ProgramPass(std::string program, std::string regTool)
    : program_(std::move(program)),
      regTool_(std::move(regTool)),
      store_(TemporaryFolder("store")),
      emptyDir_(TemporaryFolder("empty")) {}

ProgramPass::~ProgramPass() {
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

void ProgramPass::SetSetting(const std::string& name, const std::string& type,
                             const std::string& data) {
  const pid_t pid = Spawn({regTool_, "add", "HKCU\\Software\\Merrowdale\\swaptide", "/v", name,
                           "/t", type, "/d", data, "/f"},
                          EnvironmentWith({"SWAPTIDE_REGISTRY_DIR=" + store_}), -1);
  const int status = Wait(pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("swaptide-reg could not set " + name);
}

ProgramPass::Launch ProgramPass::LaunchOn(const std::string& dir, std::string_view from,
                                          std::string_view to) {
  SetSetting("RSSsource", "REG_SZ", dir);
  SetSetting("FromSatellite", "REG_DWORD", SatelliteIndex(from));
  SetSetting("ToSatellite", "REG_DWORD", SatelliteIndex(to));

  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) ThrowErrno("pipe");
  const Stopwatch stopwatch;
  const pid_t pid = Spawn(
      {program_, "-start"},
      EnvironmentWith({"SWAPTIDE_REGISTRY_DIR=" + store_, "QT_QPA_PLATFORM=offscreen"}), output[1]);
  close(output[1]);
  const bool titled = ReadToTitle(output[0]);
  const double wall = stopwatch.Elapsed().wall;
  Launch launch{{wall, titled ? CpuSeconds(pid) : 0}, titled ? PeakResidentBytes(pid) : 0};
  kill(pid, SIGTERM);
  // Drained, so that nothing it still writes can block its way out.
  char rest[4096];
  for (ssize_t got; (got = read(output[0], rest, sizeof rest)) != 0;) {
    if (got < 0 && errno != EINTR) break;
  }
  close(output[0]);
  const int status = Wait(pid);
  if (!titled || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("swaptide on " + dir + " printed no title or failed, status " +
                             std::to_string(status));
  return launch;
}

}  // namespace swaptide::bench
