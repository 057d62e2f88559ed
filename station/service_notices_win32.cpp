#include "station/service_notices.h"

namespace swaptide {

// The program runs in a user's session on Windows, with no supervisor to tell.
std::unique_ptr<ServiceNotices> CreateServiceNotices() {
  return std::make_unique<SilentServiceNotices>();
}

}  // namespace swaptide
