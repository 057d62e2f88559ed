/*
 * Starts child processes with a chosen environment and output, waits for them, and reads their CPU
 * time and context switches from /proc. SetSetting is built from the same parts: it spawns the
 * settings tool, waits, and throws unless the tool exits with 0. A process that Spawn returns has
 * to be passed to Wait by the caller, and its /proc figures have to be read before that.
 */
#include "bench/program_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace swaptide::bench {
namespace {

// The result points into `texts`, which must outlive it and stay unchanged; the closing null marks
// the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string TemporaryFolder(const std::string& what) {
  std::string pattern = "/tmp/swaptide-bench-" + what + ".XXXXXX";
  if (!mkdtemp(pattern.data())) ThrowErrno("mkdtemp " + pattern);
  return pattern;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> environment = changes;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view entry = *variable;
    bool replaced = false;
    for (const std::string& change : changes) {
      // The names are compared with their "=" included, so a change to "A=1" drops "A=0" but
      // leaves "AB=0" alone.
      replaced = replaced || entry.substr(0, entry.find('=') + 1) ==
                                 std::string_view(change).substr(0, change.find('=') + 1);
    }
    if (!replaced) environment.emplace_back(entry);
  }
  return environment;
}

pid_t Spawn(std::vector<std::string> args, std::vector<std::string> environment, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) {
    // The copy made by dup2 stays open across exec even when `stdoutFd` itself is marked
    // close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // No PATH search is made, so args[0] must be a path to the program. The error comes back as the
  // return value, not in errno.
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

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  // The text now begins at field 3, so 11 reads use up fields 3 to 13 and leave user and system
  // time, 14 and 15, next. They are in clock ticks: at 100 a second, 250 ticks are 2.5 seconds.
  for (int i = 3; i < 14; ++i) fields >> field;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

std::map<pid_t, long long> ThreadWakeups(pid_t pid) {
  std::map<pid_t, long long> wakeups;
  std::error_code gone;  // a thread may end while its folder is read
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
    std::ifstream status(task.path() / "status");
    for (std::string key; status >> key;) {
      long long count = 0;
      if (key == "voluntary_ctxt_switches:" && status >> count)
        wakeups[pid_t(std::stol(task.path().filename()))] = count;
      // Drops the rest of the line, so that the next word read is a key again and not part of a
      // value.
      status.ignore(1 << 16, '\n');
    }
  }
  return wakeups;
}

long long WakeupsBetween(const std::map<pid_t, long long>& before,
                         const std::map<pid_t, long long>& after) {
  long long wakeups = 0;
  for (const auto& [thread, count] : after) {
    const auto earlier = before.find(thread);
    // A thread that is new in `after` counts from zero: {7: 10, 8: 5} followed by {7: 14, 9: 3}
    // gives 4 + 3 = 7.
    wakeups += count - (earlier == before.end() ? 0 : earlier->second);
  }
  return wakeups;
}

void SetSetting(const std::string& regTool, const std::string& store, const std::string& name,
                const std::string& type, const std::string& data) {
  const pid_t pid = Spawn({regTool, "add", "HKCU\\Software\\Merrowdale\\swaptide", "/v", name, "/t",
                           type, "/d", data, "/f"},
                          EnvironmentWith({"SWAPTIDE_REGISTRY_DIR=" + store}), -1);
  const int status = Wait(pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("swaptide-reg could not set " + name);
}

std::string SatelliteIndex(std::string_view satellite) {
  // Only the last character is used, so `satellite` must not be empty: "MSG3" gives '3' - '1',
  // returned as "2".
  return std::to_string(satellite.back() - '1');
}

}  // namespace swaptide::bench
