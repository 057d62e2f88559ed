#pragma once
// The time key entries are ordered by: a last-write time in local time, DOS-packed.

#include <cstdint>

namespace swaptide {

// `utcSeconds` (since 1970, UTC) shifted by `utcOffsetSeconds` and packed the DOS way: date in
// the high 16 bits (year-1980 << 9 | month << 5 | day), time in the low 16 (hour << 11 |
// minute << 5 | second / 2). Times outside 1980..2107, which the layout cannot hold, get the
// key of the nearest instant it can: 1980-01-01 00:00:00 or 2107-12-31 23:59:58.
std::int32_t DosTimeKey(std::int64_t utcSeconds, std::int32_t utcOffsetSeconds);

}  // namespace swaptide
