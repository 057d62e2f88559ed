// The signals a supervisor or a terminal sends, as the event loop hears of them, and what each
// signal does again once the watch on them ends. Each case runs in a process of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <QSignalSpy>
#include <QTest>
#include <atomic>

#include "qt/termination_signals.h"

namespace swaptide {
namespace {

std::atomic<int> g_counted = 0;
void CountSignal(int) { g_counted.fetch_add(1); }

void (*HandlerOf(int signo))(int) {
  struct sigaction action = {};
  sigaction(signo, nullptr, &action);
  return action.sa_handler;
}

// A service's SIGHUP reads the settings again and is no termination; SIGTERM still is.
TEST(TerminationSignals, AServicesHangupAsksForAReloadAndNotForTheClose) {
  TerminationSignals watch(true);
  QSignalSpy reloads(&watch, &TerminationSignals::ReloadRequested);
  QSignalSpy closes(&watch, &TerminationSignals::Received);
  ASSERT_EQ(raise(SIGHUP), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reloads.count() == 1; }, 10000));
  EXPECT_EQ(closes.count(), 0);
  EXPECT_FALSE(TerminationRequested());

  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_TRUE(TerminationRequested());
  ASSERT_TRUE(QTest::qWaitFor([&] { return closes.count() == 1; }, 10000));
  EXPECT_EQ(reloads.count(), 1);
}

// With a screen a hangup is the terminal going away: the close.
TEST(TerminationSignals, WithAScreenAHangupCloses) {
  TerminationSignals watch(false);
  QSignalSpy reloads(&watch, &TerminationSignals::ReloadRequested);
  QSignalSpy closes(&watch, &TerminationSignals::Received);
  ASSERT_EQ(raise(SIGHUP), 0);
  EXPECT_TRUE(TerminationRequested());
  ASSERT_TRUE(QTest::qWaitFor([&] { return closes.count() == 1; }, 10000));
  EXPECT_EQ(reloads.count(), 0);
}

// A signal ignored by whoever started the program (nohup's SIGHUP) stays ignored, and once the
// watch ends each signal does what it did before: a handler of its own, or the default.
TEST(TerminationSignals, AnIgnoredSignalStaysIgnoredAndTheOldActionsComeBack) {
  struct sigaction counting = {};
  counting.sa_handler = CountSignal;
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &counting, nullptr), 0);
  ASSERT_NE(signal(SIGHUP, SIG_IGN), SIG_ERR);
  {
    const TerminationSignals watch(true);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_NE(HandlerOf(SIGTERM), &CountSignal);
    EXPECT_NE(HandlerOf(SIGINT), SIG_DFL);
  }
  EXPECT_EQ(HandlerOf(SIGTERM), &CountSignal);
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(g_counted.load(), 1);
  EXPECT_FALSE(TerminationRequested());
}

}  // namespace
}  // namespace swaptide
