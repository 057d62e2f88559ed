#include "bench/arrival_scenario.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "bench/program_process.h"
#include "bench/received_names.h"
#include "system/ignore_result.h"

namespace swaptide::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The running program seen from outside, by a thread of its own: when it prints a title, and
// when each new name appears in its directory (by inotify, so nothing polls the directory).
class Observer {
 public:
  Observer(int programOutput, const std::string& directory, std::string newPrefix)
      : output_(programOutput), inotify_(inotify_init1(IN_CLOEXEC)), newPrefix_(newPrefix) {
    if (inotify_ < 0 || inotify_add_watch(inotify_, directory.c_str(), IN_MOVED_TO | IN_CREATE) < 0)
      ThrowErrno("inotify on " + directory);
    if (pipe2(stop_, O_CLOEXEC) != 0) ThrowErrno("pipe");
    thread_ = std::thread([this] { Run(); });
  }
  ~Observer() {
    // One byte into a pipe of our own that holds none: nothing can refuse it.
    IgnoreResult(write(stop_[1], "", 1));
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
    close(inotify_);
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // False when fewer than `count` titles have come within `timeout`.
  bool WaitForTitles(std::size_t count, Clock::duration timeout) {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first wait, so titles that came before the call count as
    // well.
    return changed_.wait_for(lock, timeout, [&] { return titles_.size() >= count; });
  }
  // False when not all of `names` have appeared within `timeout`.
  bool WaitForNames(const std::vector<std::string>& names, Clock::duration timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      for (const std::string& name : names) {
        if (!appeared_.count(name)) return false;
      }
      return true;
    });
  }
  std::vector<Clock::time_point> Titles() {
    const std::lock_guard lock(mutex_);
    return titles_;
  }
  Clock::time_point Appeared(const std::string& name) {
    const std::lock_guard lock(mutex_);
    // Throws for a name that has not appeared, so WaitForNames must have returned true for it
    // first.
    return appeared_.at(name);
  }

 private:
  void Run() {
    pollfd fds[3] = {{stop_[0], POLLIN, 0}, {output_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    // Kept outside the loop because one read may end in the middle of a line and the next go on
    // with it.
    std::string line;  // the present output line's beginning, as long as a title's
    alignas(inotify_event) char buffer[1 << 16];
    while (poll(fds, 3, -1) >= 0 && !fds[0].revents) {
      // Taken once, before anything is read, so handling the data adds nothing to the times;
      // everything found in one round shares this time.
      const Clock::time_point now = Clock::now();
      if (fds[1].revents) {
        const ssize_t got = read(output_, buffer, sizeof buffer);
        // At the end of the output the program is gone; only the stop is waited for then.
        if (got <= 0) fds[1].fd = -1;
        for (ssize_t i = 0; i < got; ++i) {
          if (buffer[i] != '\n') {
            // Characters beyond the title's start are dropped, so the comparison at the line's end
            // accepts a line that begins with it, whatever follows.
            if (line.size() < kTitleStart.size()) line += buffer[i];
            continue;
          }
          if (line == kTitleStart) Record([&] { titles_.push_back(now); });
          line.clear();
        }
      }
      if (fds[2].revents) {
        const ssize_t got = read(inotify_, buffer, sizeof buffer);
        // One read can bring several events of different lengths; each is a header and `len` bytes
        // of name, padding included, and the next begins right after.
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          // An event about the directory itself carries no name and has a length of 0.
          const std::string name = event->len ? event->name : "";
          // The old names' arrivals are reported too and are left out by the prefix. If a name
          // appears twice, emplace keeps the first time.
          if (name.rfind(newPrefix_, 0) == 0) Record([&] { appeared_.emplace(name, now); });
          at += sizeof(inotify_event) + event->len;
        }
      }
    }
  }
  template <typename Change>
  void Record(Change change) {
    {
      const std::lock_guard lock(mutex_);
      change();
    }
    // Notifies after the lock is released, so the woken thread need not wait for it.
    changed_.notify_all();
  }

  const int output_;
  const int inotify_;
  const std::string newPrefix_;
  int stop_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Clock::time_point> titles_;
  std::map<std::string, Clock::time_point> appeared_;
  std::thread thread_;
};

// The program, started on the scenario's directory with its output read by an Observer; closed
// with SIGTERM, as a service manager would, when it goes.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& args, const std::string& store,
                 const std::string& directory) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) ThrowErrno("pipe");
    pid_ = Spawn(args,
                 EnvironmentWith({"SWAPTIDE_REGISTRY_DIR=" + store, "QT_QPA_PLATFORM=offscreen"}),
                 output[1]);
    // While this process held the writing end too, the observer would never see the end of the
    // output.
    close(output[1]);
    output_ = output[0];
    // Titles printed before the observer runs wait in the pipe, so the first one is not lost.
    observer_.emplace(output_, directory, RapidScanPrefix(kSatelliteB));
    // Its first pass comes at start, over the whole directory.
    if (!observer_->WaitForTitles(1, 120s)) {
      // A constructor that throws gets no destructor call, so the child has to be ended here.
      Close();
      Fail("printed no title");
    }
  }
  ~RunningProgram() { Close(); }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t Pid() const { return pid_; }
  Observer& Seen() { return *observer_; }
  [[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("swaptide " + what); }

 private:
  void Close() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    // The observer still reads during this wait, so a full pipe cannot keep the program from
    // ending.
    const int status = Wait(pid_);
    pid_ = -1;
    // Joins the observer's thread, which polls output_, before that descriptor is closed.
    observer_.reset();
    close(output_);
    // Only printed, not thrown, because this also runs in the destructor.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::fprintf(stderr, "swaptide ended with status %d\n", status);
  }

  pid_t pid_;
  int output_;
  std::optional<Observer> observer_;
};

// Writes a received file's bytes into `path` and closes it.
void WriteReceived(const std::string& path) {
  static const std::string content(ArrivalScenario::kFileBytes, 'x');
  // O_EXCL turns a name that already exists into an error, so a burst cannot overwrite a file left
  // from before.
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, content.data(), content.size()) != ssize_t(content.size()))
    ThrowErrno("write " + path);
  close(fd);
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

// The staging and empty folders take their names from directory_, so the class must go on
// declaring it before them.
ArrivalScenario::ArrivalScenario(std::string program, std::string regTool,
                                 const std::string& parent)
    : program_(std::move(program)),
      regTool_(std::move(regTool)),
      store_(TemporaryFolder("arrival-store")),
      directory_(parent, 0, kOthers),
      staging_(directory_.Path() + ".staging"),
      empty_(directory_.Path() + ".empty") {
  for (const std::string& folder : {staging_, empty_}) {
    if (mkdir(folder.c_str(), 0755) != 0) ThrowErrno("mkdir " + folder);
  }
  // The satellites stay the same for all runs, so they are stored once; the directory is stored
  // anew before each start.
  SetSetting(regTool_, store_, "FromSatellite", "REG_DWORD", SatelliteIndex(kSatelliteA));
  SetSetting(regTool_, store_, "ToSatellite", "REG_DWORD", SatelliteIndex(kSatelliteB));
}

ArrivalScenario::~ArrivalScenario() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(staging_, ignored);
  std::filesystem::remove_all(empty_, ignored);
  std::filesystem::remove_all(store_, ignored);
}

std::vector<std::string> ArrivalScenario::Arguments(bool watch) const {
  std::vector<std::string> args = {program_, "-start"};
  if (watch) args.push_back("-watch");
  return args;
}

ArrivalRun ArrivalScenario::Drop() {
  SetSetting(regTool_, store_, "RSSsource", "REG_SZ", directory_.Path());
  ArrivalRun run;
  std::vector<std::string> renamed;
  int index = 0;
  // Writes (or, with `moveIn`, writes beside and moves in) the next received file; its new name
  // and the moment it was whole in the directory.
  const auto receive = [&](bool moveIn) {
    const std::string name = RapidScanName(kSatelliteA, index);
    const std::string path = directory_.Path() + "/" + name;
    if (moveIn) {
      WriteReceived(staging_ + "/" + name);
      if (rename((staging_ + "/" + name).c_str(), path.c_str()) != 0) ThrowErrno("rename");
    } else {
      WriteReceived(path);
    }
    const Clock::time_point whole = Clock::now();
    renamed.push_back(RapidScanName(kSatelliteB, index++));
    return whole;
  };
  {
    RunningProgram program(Arguments(true), store_, directory_.Path());
    Observer& seen = program.Seen();
    for (int i = 0; i < kLone; ++i) {
      const Clock::time_point whole = receive(i % 2 == 1);
      if (!seen.WaitForNames({renamed.back()}, 60s)) program.Fail("left a lone arrival for 60 s");
      run.lone.push_back(Seconds(seen.Appeared(renamed.back()) - whole));
      // Alone: nothing of this one is left when the next comes.
      std::this_thread::sleep_for(100ms);
    }

    const double cpuBefore = CpuSeconds(program.Pid());
    std::vector<std::string> burstNames;
    std::vector<Clock::time_point> closes;
    const Clock::time_point burstStart = Clock::now();
    for (int i = 0; i < kBurstFiles; ++i) {
      std::this_thread::sleep_until(burstStart + i * std::chrono::microseconds(1000000 / kBurstPerSecond));
      closes.push_back(receive(false));
      burstNames.push_back(renamed.back());
    }
    if (!seen.WaitForNames(burstNames, 120s)) program.Fail("left a burst unrenamed for 120 s");
    Clock::time_point last = burstStart;
    for (int i = 0; i < kBurstFiles; ++i) {
      const Clock::time_point appeared = seen.Appeared(burstNames[i]);
      run.burst.push_back(Seconds(appeared - closes[i]));
      last = std::max(last, appeared);
    }
    run.burstSpan = Seconds(closes.back() - closes.front());
    // Read once the last new name is there: what the program spent on the burst, and little else.
    run.burstCpu = CpuSeconds(program.Pid()) - cpuBefore;

    // A writer that holds its file a minute: the program may look at it, not search for it.
    const std::string name = RapidScanName(kSatelliteA, index);
    const int held = open((directory_.Path() + "/" + name).c_str(),
                          O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (held < 0 || write(held, "begun", 5) != 5) ThrowErrno("write " + name);
    const double cpu = CpuSeconds(program.Pid());
    const std::map<pid_t, long long> wakeups = ThreadWakeups(program.Pid());
    std::this_thread::sleep_for(60s);
    run.held = {CpuSeconds(program.Pid()) - cpu,
                WakeupsBetween(wakeups, ThreadWakeups(program.Pid()))};
    close(held);
    renamed.push_back(RapidScanName(kSatelliteB, index++));
    if (!seen.WaitForNames({renamed.back()}, 60s)) program.Fail("left the held file once closed");
  }
  for (const std::string& name : renamed) unlink((directory_.Path() + "/" + name).c_str());
  return run;
}

std::array<IdleMinute, 2> ArrivalScenario::IdlePair(bool empty) {
  const std::string& directory = empty ? empty_ : directory_.Path();
  SetSetting(regTool_, store_, "RSSsource", "REG_SZ", directory);
  RunningProgram watched(Arguments(true), store_, directory);
  RunningProgram unwatched(Arguments(false), store_, directory);
  const pid_t pids[2] = {watched.Pid(), unwatched.Pid()};
  double cpu[2];
  std::map<pid_t, long long> wakeups[2];
  // Both programs have printed their first title by now, so the cost of starting and of the first
  // pass stays out of the difference.
  for (int i = 0; i < 2; ++i) {
    cpu[i] = CpuSeconds(pids[i]);
    wakeups[i] = ThreadWakeups(pids[i]);
  }
  // Longer than the 45-second wait, so a periodic pass falls within the minute for both.
  std::this_thread::sleep_for(60s);
  std::array<IdleMinute, 2> used;
  for (int i = 0; i < 2; ++i) {
    used[i] = {CpuSeconds(pids[i]) - cpu[i], WakeupsBetween(wakeups[i], ThreadWakeups(pids[i]))};
  }
  return used;
}

}  // namespace swaptide::bench
