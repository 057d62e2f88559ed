#pragma once
// A timer on the window's event loop with the rules' semantics: QTimer restarts a running
// countdown on every new interval, an equal one included, and forgets being enabled with an
// interval of 0, which the rules' timer must not. Precise, since Qt may move a coarse timer by 5%
// of its interval: two seconds of the 45 between passes.

#include <QTimer>

#include "app/timer.h"

namespace swaptide {

class WindowTimer : public Timer {
 public:
  // Stopped, at the usual default interval of one second; `onTick` is called on each tick.
  template <typename Handler>
  WindowTimer(QObject* owner, const char* name, Handler onTick) : timer_(owner) {
    timer_.setObjectName(name);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, owner, onTick);
  }

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return timer_.interval(); }
  void SetInterval(int milliseconds) override;

 private:
  // Starts a fresh countdown, or stops.
  void Apply();

  QTimer timer_;
  bool enabled_ = false;
};

}  // namespace swaptide
