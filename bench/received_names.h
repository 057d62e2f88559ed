#pragma once
// Names of the entries the bench fills its directories with, as a receiving station writes them.

#include <string>
#include <string_view>

namespace swaptide::bench {

// The two satellites the matching entries swing between, pass after pass.
inline constexpr std::string_view kSatelliteA = "MSG2";
inline constexpr std::string_view kSatelliteB = "MSG3";

// The fixed beginning of a rapid-scan file named for `satellite`: what a pass looks for.
std::string RapidScanPrefix(std::string_view satellite);

// A distinct rapid-scan file name for `satellite`; the satellite appears only in the prefix.
std::string RapidScanName(std::string_view satellite, int index);

// A distinct full-disk file name of another satellite, which no pass ever matches.
std::string FullDiskName(int index);

}  // namespace swaptide::bench
