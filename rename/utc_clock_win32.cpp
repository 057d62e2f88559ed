/*
 * Reads the Windows system time and rebases it to the Unix epoch that system_clock counts from.
 */
#include <windows.h>

#include "utc_clock.h"

namespace swaptide {

UtcTime NowUTC() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // FILETIME counts 100-nanosecond ticks from 1601-01-01.
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const std::int64_t ticks =
      std::int64_t(std::uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime);
  // The ticks subtracted are the 134,774 days from 1601 to 1970.
  return UtcTime(
      std::chrono::duration_cast<UtcTime::duration>(Ticks(ticks - 116'444'736'000'000'000)));
}

}  // namespace swaptide
