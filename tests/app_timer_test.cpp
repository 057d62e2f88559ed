// The Timer contract kept by the fake the window's rules are tested with.
#include <gtest/gtest.h>

#include "tests/support/fake_form.h"
#include "tests/support/timer_contract.h"

namespace swaptide {
namespace {

struct FakeTimerRig {
  FakeTimerRig() {
    timer.onTick = [this] { onTick(); };
  }
  double Now() const { return double(timer.now); }
  void Run(int ms) { timer.Advance(ms); }
  void Busy(int ms) { timer.Stall(ms); }

  FakeTimer timer;
  std::function<void()> onTick;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TimerContract, FakeTimerRig);

}  // namespace
}  // namespace swaptide
