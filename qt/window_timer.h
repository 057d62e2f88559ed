#pragma once
// A timer on the window's event loop with the rules' semantics: QTimer restarts a running
// countdown on every new interval, an equal one included, which the rules' timer must not.

#include <QTimer>

#include "timer.h"

namespace swaptide {

class WindowTimer : public Timer {
 public:
  // Stopped, at the usual default interval of one second; `onTick` is called on each tick.
  template <typename Handler>
  WindowTimer(QObject* owner, const char* name, Handler onTick) : timer_(owner) {
    timer_.setObjectName(name);
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, owner, onTick);
  }

  bool Enabled() const override { return timer_.isActive(); }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return timer_.interval(); }
  void SetInterval(int milliseconds) override;

 private:
  QTimer timer_;
};

}  // namespace swaptide
