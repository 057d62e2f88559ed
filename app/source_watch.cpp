#include "app/source_watch.h"

#include "rename/display_name.h"
#include "system/parent_folder.h"

namespace swaptide {

SourceWatch::SourceWatch(DirectoryWatch& watch, FormWindow& window)
    : watch_(watch), window_(window) {}

void SourceWatch::Start(const std::string& path, const std::string& prefix, bool present) {
  reported_ = false;
  if (present) {
    Watch(path, prefix);
  } else {
    Await(path, prefix);
  }
}

void SourceWatch::Follow(const std::string& path, const std::string& prefix) {
  if (watching_ && path == path_ && prefix == prefix_) return;
  Watch(path, prefix);
}

bool SourceWatch::AfterPass(const std::string& path, const std::string& prefix, bool readable) {
  const bool changed = path != path_ || prefix != prefix_;
  if (!readable) {
    if (watching_ && !changed) {
      Report("the directory cannot be read");
      Stop();
      return false;
    }
    return Await(path, prefix);
  }
  if (!watching_ || changed) Watch(path, prefix);
  return false;
}

void SourceWatch::Lost(const std::string& reason) {
  // An awaited directory's folder that goes is found again by the next pass.
  if (!watching_) return;
  watching_ = false;
  Report(reason);
}

void SourceWatch::Remounted(const std::string& reason) {
  // An awaited directory may stand on what was mounted on its folder; watched at once if it does.
  if (!watching_) {
    Await(std::string(path_), std::string(prefix_));
    return;
  }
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
  // Stored before the attempt, since Report names path_ when it fails.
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

bool SourceWatch::Await(const std::string& path, const std::string& prefix) {
  Stop();
  path_ = path;
  prefix_ = prefix;
  // Made since the pass looked (mkdir -p, a mount): its next parts' arrivals are over.
  try {
    watch_.Watch(path, prefix);
    watching_ = true;
    return true;
  } catch (const WatchError&) {
  }
  for (std::optional<ParentFolder> parent = ParentOf(path); parent;
       parent = ParentOf(parent->folder)) {
    try {
      watch_.Watch(parent->folder, parent->name);
      return false;
    } catch (const WatchError&) {
      // Not there either: one folder up. Where none can be watched, the passes find the
      // directory by themselves.
    }
  }
  return false;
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
