#include "rename/dos_time_key.h"

#include <algorithm>
#include <chrono>

namespace swaptide {
namespace {

using std::chrono::days;
using std::chrono::seconds;
using std::chrono::sys_days;

constexpr std::int64_t kFirstSecond =
    seconds{sys_days{std::chrono::year{1980} / 1 / 1}.time_since_epoch()}.count();
constexpr std::int64_t kLastSecond =
    seconds{sys_days{std::chrono::year{2108} / 1 / 1}.time_since_epoch()}.count() - 1;

}  // namespace

std::int32_t DosTimeKey(std::int64_t utcSeconds, std::int32_t utcOffsetSeconds) {
  // Clamped before the shift, so no time can overflow it.
  const std::int64_t local =
      std::clamp(utcSeconds, kFirstSecond - utcOffsetSeconds, kLastSecond - utcOffsetSeconds) +
      utcOffsetSeconds;
  const sys_days day = std::chrono::floor<days>(std::chrono::sys_seconds{seconds{local}});
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{seconds{local} - day.time_since_epoch()};

  const std::uint32_t packedDate = std::uint32_t(int(date.year()) - 1980) << 9 |
                                   unsigned(date.month()) << 5 | unsigned(date.day());
  const std::uint32_t packedTime = std::uint32_t(time.hours().count()) << 11 |
                                   std::uint32_t(time.minutes().count()) << 5 |
                                   std::uint32_t(time.seconds().count()) / 2;
  // Years from 2044 on set the top bit: such keys are negative, as the signed order requires.
  return std::int32_t(packedDate << 16 | packedTime);
}

}  // namespace swaptide
