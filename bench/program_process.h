#pragma once
// Starting the built program and swaptide-reg from the bench, and reading what the kernel says
// about a running program.

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace swaptide::bench {

// The start of the title the program prints on standard output after each pass.
inline constexpr std::string_view kTitleStart = "Swaptide  ";

[[noreturn]] void ThrowErrno(const std::string& what);

// A new folder /tmp/swaptide-bench-WHAT.XXXXXX.
std::string TemporaryFolder(const std::string& what);

// This process's environment with `changes` ("NAME=value") put in place of their namesakes.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// Starts `args` with `environment`, standard output into `stdoutFd` (to /dev/null when -1),
// standard error to /dev/null.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> environment, int stdoutFd);

// The wait status of `pid`, once it has ended.
int Wait(pid_t pid);

// User and system seconds the process has used so far, from /proc/PID/stat.
double CpuSeconds(pid_t pid);

// How often each of the process's threads, by id, has gone to sleep so far and so woken again:
// the voluntary context switches of /proc/PID/task/*/status (being preempted is not counted).
std::map<pid_t, long long> ThreadWakeups(pid_t pid);

// The wake-ups from `before` to `after` of the threads alive at `after`: one that ended between
// the two takes its wake-ups with it.
long long WakeupsBetween(const std::map<pid_t, long long>& before,
                         const std::map<pid_t, long long>& after);

// Sets one value under the program's key in the store `store` with `regTool` (swaptide-reg).
void SetSetting(const std::string& regTool, const std::string& store, const std::string& name,
                const std::string& type, const std::string& data);

// The value the selectors store for `satellite`: "MSG1" to "MSG4" are indexes 0 to 3.
std::string SatelliteIndex(std::string_view satellite);

}  // namespace swaptide::bench
