#include <systemd/sd-daemon.h>

#include <string>

#include "station/service_notices.h"
#include "system/ignore_result.h"

namespace swaptide {
namespace {

// sd_notify does nothing where NOTIFY_SOCKET is unset, so outside systemd nothing is sent.
class SystemdNotices : public ServiceNotices {
 public:
  SystemdNotices() {
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0) timeout_ = std::chrono::microseconds(usec);
  }

  void Ready() override { Tell("READY=1"); }
  void Status(std::string_view line) override {
    // One line: a newline would start another assignment.
    std::string status = "STATUS=";
    for (const char c : line) status += c == '\n' ? ' ' : c;
    Tell(status.c_str());
  }
  void Watchdog() override { Tell("WATCHDOG=1"); }
  void Stopping() override { Tell("STOPPING=1"); }
  void Reloading() override { Tell("RELOADING=1"); }
  std::chrono::microseconds WatchdogTimeout() const override { return timeout_; }

 private:
  // What cannot reach the supervisor has nowhere else to go.
  static void Tell(const char* assignment) { IgnoreResult(sd_notify(0, assignment)); }

  std::chrono::microseconds timeout_{0};
};

}  // namespace

std::unique_ptr<ServiceNotices> CreateServiceNotices() {
  return std::make_unique<SystemdNotices>();
}

}  // namespace swaptide
