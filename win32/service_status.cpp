#include "win32/service_status.h"

namespace swaptide {

namespace {

// Long enough for a store another program holds (a minute) and a pass's end at its next entry.
constexpr DWORD kStartWaitMs = 70000;
constexpr DWORD kStopWaitMs = 30000;

}  // namespace

void ServiceStatus::Starting() { Set(SERVICE_START_PENDING, kStartWaitMs); }

void ServiceStatus::Ready() {
  if (status_.dwCurrentState == SERVICE_RUNNING) return;
  Set(SERVICE_RUNNING, 0,
      SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PARAMCHANGE);
}

void ServiceStatus::Stopping() {
  if (status_.dwCurrentState != SERVICE_STOP_PENDING) {
    Set(SERVICE_STOP_PENDING, kStopWaitMs);
  }
}

void ServiceStatus::Stopped(int status) {
  status_.dwWin32ExitCode = status ? ERROR_SERVICE_SPECIFIC_ERROR : NO_ERROR;
  status_.dwServiceSpecificExitCode = DWORD(status);
  Set(SERVICE_STOPPED, 0);
}

void ServiceStatus::Set(DWORD state, DWORD waitHintMs, DWORD accepted) {
  const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
  status_.dwCheckPoint = pending && state == status_.dwCurrentState ? status_.dwCheckPoint + 1 : 0;
  status_.dwCurrentState = state;
  status_.dwControlsAccepted = accepted;
  status_.dwWaitHint = waitHintMs;
  SetServiceStatus(handle_, &status_);
}

}  // namespace swaptide
