/*
 * Builds the metrics in memory as Prometheus text: each value is first turned into a string, then
 * appended with its help and type lines.
 */
#include "station/status_metrics.h"

#include <cstdio>

namespace swaptide {
namespace {

// Nothing is escaped here, so a help text must hold no newline or backslash.
void Append(std::string& text, const char* name, const char* type, const char* help,
            const std::string& value) {
  text += std::string("# HELP ") + name + ' ' + help + '\n';
  text += std::string("# TYPE ") + name + ' ' + type + '\n';
  // The format wants a line feed after the last sample too, so each one ends its own line.
  text += std::string(name) + ' ' + value + '\n';
}

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Flag(bool value) { return value ? "1" : "0"; }

// Milliseconds are all the clock gives that matters; "%.3f" never writes an exponent, which
// would be valid but hard on a person reading the file.
std::string Seconds(double value) {
  // Ample for a Unix time: 1700000000.25 becomes "1700000000.250", 14 characters; snprintf would
  // cut a longer text, not overrun.
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

std::string StatusMetricsText(const StatusMetrics& m) {
  std::string text;
  Append(text, "swaptide_last_pass_timestamp_seconds", "gauge", "Unix time the last pass ended.",
         Seconds(m.lastPassEnd));
  Append(text, "swaptide_files_renamed_total", "counter", "Files renamed since the start.",
         Number(m.renamed));
  Append(text, "swaptide_rename_errors_total", "counter",
         "Entries that could not be renamed, counted at each pass, since the start.",
         Number(m.errors));
  Append(text, "swaptide_files_waiting", "gauge",
         "Entries the last pass left for a later one: still being written, or refused.",
         Number(m.waiting));
  Append(text, "swaptide_directory_readable", "gauge",
         "1 when the last pass could read the directory, else 0.", Flag(m.readable));
  Append(text, "swaptide_scanning", "gauge", "1 while scanning is on, else 0.", Flag(m.scanning));
  // Tests whether there is a value, not what it is: unset leaves the metric out, while a held
  // false still writes 0.
  if (m.watchUp) {
    Append(text, "swaptide_watch_up", "gauge",
           "1 while the directory is watched for arrivals, else 0.", Flag(*m.watchUp));
  }
  return text;
}

}  // namespace swaptide
