#pragma once
// What a service supervisor is told about the program: systemd's notify protocol on Linux, the
// control manager's status for the Windows service (win32/service_status), and nothing where no
// supervisor listens.

#include <chrono>
#include <memory>
#include <string_view>

namespace swaptide {

class ServiceNotices {
 public:
  virtual ~ServiceNotices() = default;

  virtual void Ready() = 0;                        // the start-up check has run
  virtual void Status(std::string_view line) = 0;  // a line for the supervisor's status, UTF-8
  virtual void Watchdog() = 0;                     // still at work
  virtual void Stopping() = 0;                     // the close has begun
  virtual void Reloading() = 0;  // the settings are read again; Ready() follows once they are

  // How long the supervisor waits for Watchdog() before it takes the program for hung; zero
  // when it does not watch.
  virtual std::chrono::microseconds WatchdogTimeout() const = 0;
};

// Tells nobody anything.
class SilentServiceNotices : public ServiceNotices {
 public:
  void Ready() override {}
  void Status(std::string_view) override {}
  void Watchdog() override {}
  void Stopping() override {}
  void Reloading() override {}
  std::chrono::microseconds WatchdogTimeout() const override { return {}; }
};

// systemd's, told to whoever started the program (Linux).
std::unique_ptr<ServiceNotices> CreateServiceNotices();

}  // namespace swaptide
