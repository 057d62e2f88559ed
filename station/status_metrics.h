#pragma once
// What a monitor reads of the program: the counts of its passes, in the text format Prometheus'
// exporters read from a folder of *.prom files (node_exporter's and windows_exporter's text-file
// collectors).

#include <cstdint>
#include <optional>
#include <string>

namespace swaptide {

struct StatusMetrics {
  double lastPassEnd = 0;       // Unix time the last pass ended, in seconds
  std::int64_t renamed = 0;     // files renamed since the start
  std::int64_t errors = 0;      // "Error with:" lines since the start
  std::int64_t waiting = 0;     // entries the last pass left for a later one
  bool readable = false;        // the last pass could read the directory
  bool scanning = false;        // scanning is on
  std::optional<bool> watchUp;  // the arrival watch works; only with the "watch" switch
};

// The metrics as Prometheus' text exposition format has them, each with its # HELP and # TYPE
// lines, ending in a line break.
std::string StatusMetricsText(const StatusMetrics& metrics);

}  // namespace swaptide
