#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "termination_signals.h"

namespace swaptide {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] is watched by the event loop.
int g_pipe[2] = {-1, -1};

// Set by the handler at once, before the event loop gets round to the byte in the pipe. Atomic,
// not just volatile: the handler may run on any of the program's threads while the user-interface
// thread reads it. Lock-free, so safe to set from a handler.
std::atomic<int> g_received = 0;
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe calls here: one byte into the socket wakes the event loop.
void OnSignal(int) {
  const int savedErrno = errno;
  g_received.store(1);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_pipe[0], &byte, 1);
  errno = savedErrno;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signo : kSignals) sigaction(signo, &action, nullptr);
}

}  // namespace

bool TerminationRequested() { return g_received.load() != 0; }

void CatchTerminationSignals() {
  if (g_pipe[0] >= 0) return;
  // A reader of standard output that goes away (a pipe's end, a restarted journal) must not end
  // the program unsaved: the write fails instead, and the printer says so.
  signal(SIGPIPE, SIG_IGN);
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
    std::fprintf(stderr, "Cannot watch termination signals: %s\n", strerror(errno));
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  SetHandler(OnSignal);
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  CatchTerminationSignals();
  if (g_pipe[1] < 0) return;
  notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  SetHandler(SIG_DFL);
  delete notifier_;
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::Drain() {
  char bytes[16];
  while (read(g_pipe[1], bytes, sizeof bytes) > 0) {
  }
  emit Received();
}

}  // namespace swaptide
