#include "bench/received_names.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace swaptide::bench {
namespace {

constexpr std::array<std::string_view, 12> kChannels = {
    "HRV______", "IR_016___", "IR_039___", "IR_087___", "IR_097___", "IR_108___",
    "IR_120___", "IR_134___", "VIS006___", "VIS008___", "WV_062___", "WV_073___"};

// Channel, segment and slot time vary as in a real feed, so that names differ in their middle
// as well as at the end and sorting them does real work.
std::string ProductTail(int index) {
  const auto& channel = kChannels[index % kChannels.size()];
  const int segment = index / kChannels.size() % 8 + 1;
  const std::time_t slot = 1704067200 + std::time_t{index} / (kChannels.size() * 8) * 300;
  std::tm utc{};
  gmtime_r(&slot, &utc);
  char tail[64];
  std::snprintf(tail, sizeof tail, "%.*s-%06d___-%04d%02d%02d%02d%02d-__",
                static_cast<int>(channel.size()), channel.data(), segment, utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min);
  return tail;
}

}  // namespace

std::string RapidScanPrefix(std::string_view satellite) {
  std::string prefix = "H-000-";
  prefix.append(satellite).append("__-").append(satellite).append("_RSS_");
  return prefix;
}

std::string RapidScanName(std::string_view satellite, int index) {
  return RapidScanPrefix(satellite) + "___-" + ProductTail(index);
}

std::string FullDiskName(int index) { return "H-000-MSG4__-MSG4________-" + ProductTail(index); }

}  // namespace swaptide::bench
