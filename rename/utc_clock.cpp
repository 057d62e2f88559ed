#include "rename/utc_clock.h"

namespace swaptide {

UtcTime NowUTC() { return std::chrono::system_clock::now(); }

}  // namespace swaptide
