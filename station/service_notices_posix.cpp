#include <systemd/sd-daemon.h>

#include <string>

#include "station/service_notices.h"

namespace swaptide {
namespace {

// sd_notify does nothing where NOTIFY_SOCKET is unset, so outside systemd nothing is sent.
class SystemdNotices : public ServiceNotices {
 public:
  SystemdNotices() {
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0) timeout_ = std::chrono::microseconds(usec);
  }

  void Ready() override { sd_notify(0, "READY=1"); }
  void Status(std::string_view line) override {
    // One line: a newline would start another assignment.
    std::string status = "STATUS=";
    for (const char c : line) status += c == '\n' ? ' ' : c;
    sd_notify(0, status.c_str());
  }
  void Watchdog() override { sd_notify(0, "WATCHDOG=1"); }
  void Stopping() override { sd_notify(0, "STOPPING=1"); }
  void Reloading() override { sd_notify(0, "RELOADING=1"); }
  std::chrono::microseconds WatchdogTimeout() const override { return timeout_; }

 private:
  std::chrono::microseconds timeout_{0};
};

}  // namespace

std::unique_ptr<ServiceNotices> CreateServiceNotices() {
  return std::make_unique<SystemdNotices>();
}

}  // namespace swaptide
