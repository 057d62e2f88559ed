#pragma once
// What the service control manager is told of the service: starting, running once the start-up
// check has run, stopping as the close begins, and how it ended.

#include <windows.h>

#include "station/service_notices.h"

namespace swaptide {

// The control manager keeps no status line and has no watchdog, and has no state for a reload
// (the service stays running): those are told to nobody.
class ServiceStatus : public SilentServiceNotices {
 public:
  explicit ServiceStatus(SERVICE_STATUS_HANDLE handle) : handle_(handle) {}

  void Starting();
  // Running, taking stops, the system's shutdown and word that the settings changed.
  void Ready() override;
  void Stopping() override;
  // Stopped, with `status` as the service's own exit code where it is not 0, which counts as a
  // failure for the recovery actions.
  void Stopped(int status);

 private:
  void Set(DWORD state, DWORD waitHintMs, DWORD accepted = 0);

  const SERVICE_STATUS_HANDLE handle_;
  SERVICE_STATUS status_{SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, NO_ERROR, 0, 0, 0};
};

}  // namespace swaptide
