#pragma once
// The file a monitor reads, where the StatusFile value names one: replaced whole after every pass
// with the metrics. A failure to write it is said once, and again only when its reason changes or
// once it has been written since; the passes go on either way.

#include <functional>
#include <string>

#include "station/status_metrics.h"

namespace swaptide {

class StatusFile {
 public:
  // Told the line that says the file cannot be written.
  using Reporter = std::function<void(const std::string& line)>;

  // `path` empty: there is no file, and Write does nothing.
  StatusFile(std::string path, Reporter report);

  void Write(const StatusMetrics& metrics);

  // The file now named; empty for none. A failure to write the new one is said anew.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);

 private:
  std::string path_;
  Reporter report_;
  std::string failure_;  // the reason last said; empty once the file has been written
};

}  // namespace swaptide
