#pragma once
// The contract of the rules' Timer (app/timer.h), one body for every implementation. A test
// program instantiates it with a rig that owns a stopped timer calling `onTick` and says how time
// passes for it:
//
//   struct Rig {
//     SomeTimer timer;    // the timer under test, stopped
//     std::function<void()> onTick;
//     double Now();       // milliseconds, any origin
//     void Run(int ms);   // lets `ms` pass, ticks delivered
//     void Busy(int ms);  // lets `ms` pass with the thread busy, as in a long handler
//   };
//
// Real timers may come late on a loaded machine, never early, so most checks are lower bounds.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/timer.h"

namespace swaptide {

template <typename Rig>
class TimerContract : public ::testing::Test {
 protected:
  // A tick may come this much before its time: the system clocks' granularity.
  static constexpr double kEarly = 20;

  TimerContract() {
    rig.onTick = [this] { ticks.push_back(rig.Now()); };
  }

  // Runs until `count` ticks have come, at most `ms` milliseconds.
  void RunUntilTicks(std::size_t count, int ms = 3000) {
    const double end = rig.Now() + ms;
    while (ticks.size() < count && rig.Now() < end) rig.Run(10);
  }

  Rig rig;
  Timer& timer = rig.timer;
  std::vector<double> ticks;  // when each tick came
};

TYPED_TEST_SUITE_P(TimerContract);

TYPED_TEST_P(TimerContract, ANewIntervalRestartsARunningCountdownAndAnEqualOneChangesNothing) {
  Timer& timer = this->timer;
  timer.SetInterval(600);
  timer.SetEnabled(true);
  const double started = this->rig.Now();
  this->rig.Run(300);
  timer.SetInterval(600);
  this->RunUntilTicks(1);
  ASSERT_EQ(this->ticks.size(), 1u);
  EXPECT_GE(this->ticks[0] - started, 600 - this->kEarly);
  EXPECT_LT(this->ticks[0] - started, 850) << "an equal interval restarted the countdown";

  this->rig.Run(200);
  const double changed = this->rig.Now();
  // Longer than what is left of the old countdown and than the new one counted from the tick.
  timer.SetInterval(1000);
  this->RunUntilTicks(2);
  ASSERT_EQ(this->ticks.size(), 2u);
  EXPECT_GE(this->ticks[1] - changed, 1000 - this->kEarly);
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_TRUE(timer.Enabled());
}

TYPED_TEST_P(TimerContract, DisabledInItsOwnTickItStopsAndReEnabledItCountsAfresh) {
  Timer& timer = this->timer;
  this->rig.onTick = [&] {
    this->ticks.push_back(this->rig.Now());
    timer.SetEnabled(false);
  };
  timer.SetInterval(100);
  timer.SetEnabled(true);
  this->rig.Run(500);
  EXPECT_EQ(this->ticks.size(), 1u);
  EXPECT_FALSE(timer.Enabled());

  const double reenabled = this->rig.Now();
  timer.SetEnabled(true);
  this->RunUntilTicks(2);
  ASSERT_EQ(this->ticks.size(), 2u);
  EXPECT_GE(this->ticks[1] - reenabled, 100 - this->kEarly);
}

TYPED_TEST_P(TimerContract, NoTickComesAfterDisableNotEvenOneAlreadyDue) {
  Timer& timer = this->timer;
  timer.SetInterval(50);
  timer.SetEnabled(true);
  this->rig.Busy(200);
  timer.SetEnabled(false);
  this->rig.Run(300);
  EXPECT_TRUE(this->ticks.empty());
}

TYPED_TEST_P(TimerContract, AnIntervalOfZeroNeverRunsButStaysEnabledForTheNextInterval) {
  Timer& timer = this->timer;
  timer.SetInterval(0);
  timer.SetEnabled(true);
  this->rig.Run(300);
  EXPECT_TRUE(this->ticks.empty());
  EXPECT_TRUE(timer.Enabled());

  const double given = this->rig.Now();
  timer.SetInterval(100);
  this->RunUntilTicks(1);
  ASSERT_EQ(this->ticks.size(), 1u);
  EXPECT_GE(this->ticks[0] - given, 100 - this->kEarly);
}

REGISTER_TYPED_TEST_SUITE_P(TimerContract,
                            ANewIntervalRestartsARunningCountdownAndAnEqualOneChangesNothing,
                            DisabledInItsOwnTickItStopsAndReEnabledItCountsAfresh,
                            NoTickComesAfterDisableNotEvenOneAlreadyDue,
                            AnIntervalOfZeroNeverRunsButStaysEnabledForTheNextInterval);

}  // namespace swaptide
