#include "source_watch.h"

#include "display_name.h"

namespace swaptide {

SourceWatch::SourceWatch(DirectoryWatch& watch, FormWindow& window)
    : watch_(watch), window_(window) {}

void SourceWatch::Start(const std::string& path, const std::string& prefix) {
  reported_ = false;
  Watch(path, prefix);
}

void SourceWatch::Follow(const std::string& path, const std::string& prefix) {
  if (watching_ && path == path_ && prefix == prefix_) return;
  Watch(path, prefix);
}

void SourceWatch::AfterPass(const std::string& path, const std::string& prefix, bool readable) {
  const bool changed = path != path_ || prefix != prefix_;
  if (watching_ && !changed && !readable) {
    Stop();
    Report("the directory cannot be read");
    return;
  }
  if (watching_ ? changed : readable) Watch(path, prefix);
}

void SourceWatch::Lost(const std::string& reason) {
  watching_ = false;
  Report(reason);
}

void SourceWatch::Remounted(const std::string& reason) {
  std::string message = "Watching ";
  AppendDisplayName(message, path_);
  message += " anew for arrivals: ";
  message += reason;
  window_.SayUnattended(message);
}

void SourceWatch::Stop() {
  watch_.Stop();
  watching_ = false;
}

void SourceWatch::Watch(const std::string& path, const std::string& prefix) {
  path_ = path;
  prefix_ = prefix;
  try {
    watch_.Watch(path, prefix);
    watching_ = true;
    if (reported_) {
      // Said once, as the loss was; a screen's user sees the passes come sooner again.
      std::string message = "Watching ";
      AppendDisplayName(message, path_);
      message += " for arrivals again";
      window_.SayUnattended(message);
    }
    reported_ = false;
  } catch (const WatchError& error) {
    watching_ = false;
    Report(error.what());
  }
}

void SourceWatch::Report(const std::string& reason) {
  if (reported_) return;
  reported_ = true;
  std::string message = "Cannot watch ";
  AppendDisplayName(message, path_);
  message += " for arrivals: ";
  message += reason;
  message += "; passes go on every 45 seconds";
  window_.ReportWatch(message);
}

}  // namespace swaptide
