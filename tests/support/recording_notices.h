#pragma once
// Service notices that remember what they were told, for a supervisor that watches with the
// timeout a test gives.

#include <chrono>
#include <string>
#include <vector>

#include "station/service_notices.h"

namespace swaptide {

class RecordingNotices : public ServiceNotices {
 public:
  explicit RecordingNotices(std::chrono::microseconds watchdogTimeout = {})
      : timeout_(watchdogTimeout) {}

  // "READY", "STATUS=<line>", "STOPPING", "RELOADING"; watchdogs counted apart
  std::vector<std::string> told;
  int watchdogs = 0;

  void Ready() override { told.push_back("READY"); }
  void Status(std::string_view line) override { told.push_back("STATUS=" + std::string(line)); }
  void Watchdog() override { ++watchdogs; }
  void Stopping() override { told.push_back("STOPPING"); }
  void Reloading() override { told.push_back("RELOADING"); }
  std::chrono::microseconds WatchdogTimeout() const override { return timeout_; }

 private:
  std::chrono::microseconds timeout_;
};

}  // namespace swaptide
