// The time key a received file is ordered by: plain numbers, the same on every platform.
#include <gtest/gtest.h>

#include "rename/dos_time_key.h"

namespace swaptide {
namespace {

// The offset is added to the UTC seconds before packing. The high half holds year minus 1980,
// month and day, the low half hour, minute and half the seconds: 2024-03-05 08:15:07 gives 0x5865
// and 0x41e3.
struct TimeKeyCase {
  const char* what;
  std::int64_t utcSeconds;
  std::int32_t utcOffset;
  // Unsigned, so that a key with its top bit set can stand in the table without a narrowing error.
  std::uint32_t key;
};

TEST(DosTimeKeyTest, PacksLocalTimeAndClampsOutsideTheDosRange) {
  const TimeKeyCase cases[] = {
      {"first instant", 315532800, 0, 0x00210000},
      {"odd second dropped", 1709626507, 0, 0x586541e3},          // 2024-03-05 08:15:07
      {"offset crosses a month", 1706731201, 19800, 0x58410bc0},  // to 2024-02-01 01:30:01
      {"offset crosses a year", 1704078000, -28800, 0x579f9800},  // to 2023-12-31 19:00:00
      {"leap day", 1709251199, 0, 0x585dbf7d},
      {"last second before 1980", 315532799, 0, 0x00210000},
      {"before 1980 once shifted", 315534600, -3600, 0x00210000},
      {"epoch", 0, 0, 0x00210000},
      {"long before", -1000000000000, 0, 0x00210000},
      {"last positive key", 2335219198, 0, 0x7f9fbf7d},  // 2043-12-31 23:59:58
      {"2044 sets the sign bit", 2335219200, 0, 0x80210000},
      {"last instant", 4354819199, 0, 0xff9fbf7d},  // 2107-12-31 23:59:58
      {"after 2107", 4354819200, 0, 0xff9fbf7d},
      {"far future", std::int64_t{1} << 62, 0, 0xff9fbf7d},
  };
  for (const TimeKeyCase& c : cases) {
    // The cast keeps the bits, so keys from 2044 on compare as negative numbers: 0x80210000 is
    // -2145320960.
    EXPECT_EQ(DosTimeKey(c.utcSeconds, c.utcOffset), std::int32_t(c.key)) << c.what;
  }
}

}  // namespace
}  // namespace swaptide
