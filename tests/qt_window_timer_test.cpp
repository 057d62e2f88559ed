// The Timer contract kept by the Qt window's timer, on the event loop of the offscreen platform.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <chrono>
#include <thread>

#include "qt/window_timer.h"
#include "tests/support/timer_contract.h"

namespace swaptide {
namespace {

struct QtTimerRig {
  QtTimerRig() { clock.start(); }
  double Now() const { return double(clock.nsecsElapsed()) / 1e6; }
  void Run(int ms) { QTest::qWait(ms); }
  void Busy(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  QElapsedTimer clock;
  QObject owner;
  std::function<void()> onTick;
  WindowTimer timer{&owner, "TimerUnderTest", [this] { onTick(); }};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, TimerContract, QtTimerRig);

}  // namespace
}  // namespace swaptide
