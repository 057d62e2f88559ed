/*
 * Renders the metrics and replaces the file, remembering the last failure's text to keep repeats
 * quiet.
 */
#include "station/status_file.h"

#include "system/replace_file.h"

namespace swaptide {

StatusFile::StatusFile(std::string path, Reporter report)
    : path_(std::move(path)), report_(std::move(report)) {}

void StatusFile::SetPath(std::string path) {
  // Setting the same path again keeps the remembered failure, so it is not repeated.
  if (path == path_) return;
  path_ = std::move(path);
  failure_.clear();
}

void StatusFile::Write(const StatusMetrics& metrics) {
  if (path_.empty()) return;
  try {
    ReplaceFileContent(path_, StatusMetricsText(metrics));
    // Failing, succeeding, then failing for the same reason thus reports twice.
    failure_.clear();
  } catch (const ReplaceFileError& error) {
    if (error.what() == failure_) return;
    failure_ = error.what();
    report_("Cannot write the status file " + path_ + ": " + failure_ + "; passes go on");
  }
}

}  // namespace swaptide
