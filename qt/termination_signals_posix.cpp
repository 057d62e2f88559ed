#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "qt/termination_signals.h"
#include "system/diagnostics.h"
#include "system/ignore_result.h"

namespace swaptide {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr char kTerminate = 'T';
constexpr char kReload = 'R';

// [0] is written by the handler, [1] is watched by the event loop. Made once and never closed: a
// handler may be running on another thread at any moment, even while the actions are put back,
// and must never write into a descriptor that has since been given to another file.
int g_pipe[2] = {-1, -1};

// Set by the handler at once, before the event loop gets round to the byte in the pipe. Atomic,
// not just volatile: the handler may run on any of the program's threads while the user-interface
// thread reads it. Lock-free, so safe to set from a handler.
std::atomic<int> g_received = 0;
static_assert(std::atomic<int>::is_always_lock_free);
// SIGHUP asks for the settings to be read again rather than for the close.
std::atomic<bool> g_hangupReloads = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// What each signal did before the handler took it over, put back when the watch ends.
struct Previous {
  bool replaced = false;
  struct sigaction action = {};
};
Previous g_previous[std::size(kSignals)];

// Only async-signal-safe calls here: one byte into the socket wakes the event loop.
void OnSignal(int signo) {
  const int savedErrno = errno;
  const bool reload = signo == SIGHUP && g_hangupReloads.load();
  if (!reload) g_received.store(1);
  const char byte = reload ? kReload : kTerminate;
  // A full socket holds bytes enough to wake the loop, and a handler can do nothing else.
  IgnoreResult(write(g_pipe[0], &byte, 1));
  errno = savedErrno;
}

// A signal ignored when the program was started (SIGHUP under nohup, SIGINT in a background job)
// stays ignored, as whoever started it asked.
void InstallHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    Previous& previous = g_previous[i];
    if (previous.replaced) continue;
    if (sigaction(kSignals[i], nullptr, &previous.action) == 0 &&
        previous.action.sa_handler == SIG_IGN) {
      continue;
    }
    if (sigaction(kSignals[i], &action, &previous.action) != 0) {
      PrintDiagnostic(LogPriority::kWarning,
                      std::string("Cannot catch ") + strsignal(kSignals[i]) + ": " + strerror(errno));
      continue;
    }
    previous.replaced = true;
  }
}

void RestoreHandlers() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    Previous& previous = g_previous[i];
    if (!previous.replaced) continue;
    if (sigaction(kSignals[i], &previous.action, nullptr) != 0) {
      PrintDiagnostic(LogPriority::kWarning, std::string("Cannot give ") + strsignal(kSignals[i]) +
                                                 " back: " + strerror(errno));
      continue;
    }
    previous.replaced = false;
  }
}

}  // namespace

bool TerminationRequested() { return g_received.load() != 0; }

void CatchTerminationSignals() {
  if (g_pipe[0] < 0) {
    // A reader of standard output that goes away (a pipe's end, a restarted journal) must not
    // end the program unsaved: the write fails instead, and the printer says so.
    signal(SIGPIPE, SIG_IGN);
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
      PrintDiagnostic(LogPriority::kWarning,
                      std::string("Cannot watch termination signals: ") + strerror(errno));
      g_pipe[0] = g_pipe[1] = -1;
      return;
    }
  }
  InstallHandlers();
}

TerminationSignals::TerminationSignals(bool hangupReloads, QObject* parent) : QObject(parent) {
  g_hangupReloads.store(hangupReloads);
  CatchTerminationSignals();
  if (g_pipe[1] < 0) return;
  notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
}

TerminationSignals::~TerminationSignals() {
  RestoreHandlers();
  g_hangupReloads.store(false);
  delete notifier_;
}

void TerminationSignals::Drain() {
  char bytes[16];
  bool terminate = false;
  bool reload = false;
  for (ssize_t size; (size = read(g_pipe[1], bytes, sizeof bytes)) > 0;) {
    for (ssize_t i = 0; i < size; ++i) (bytes[i] == kReload ? reload : terminate) = true;
  }
  // The close takes the place of a reload that came with it.
  if (terminate) {
    emit Received();
  } else if (reload) {
    emit ReloadRequested();
  }
}

}  // namespace swaptide
