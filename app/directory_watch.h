#pragma once
// Tells the window's rules when an entry arrives in the directory being scanned, so that the next
// pass can come sooner than the scan timer would bring it. Each front-end has one on its event
// loop (inotify on Linux, ReadDirectoryChangesW on Windows); the rules never ask which.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace swaptide {

// A watch that cannot be set up; what() is the reason, in the system's or our own words.
class WatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a watch read in one go.
struct Arrivals {
  // Entries whose names begin with the watched prefix (ASCII letters compared without case),
  // closed after being written, moved in, or made where nothing closes (a directory), in the
  // order the system told of them; a name may come more than once. A file merely created is
  // none: its close comes later. Where the system tells of no close (Windows), a creation or a
  // write counts. A rename within the directory from a name already under the prefix is none:
  // that entry was there before, and the pass's own renames must never bring a pass.
  std::vector<std::string> names;
  // The system dropped what it had to tell (its queue overflowed) while an entry under the prefix
  // may have arrived: only a search of the whole directory finds it.
  bool overflowed = false;
};

class DirectoryWatch {
 public:
  // What a watch reports. Calls come on the user-interface thread between other events, never
  // during a handler, and never after Stop or during Watch.
  struct Listener {
    // Entries arrived (never an empty Arrivals).
    std::function<void(const Arrivals& arrivals)> arrived;
    // The watch has stopped working: the directory was removed, replaced or unmounted, or its
    // events can no longer be read. `reason` says why. Nothing more is reported until the next
    // Watch.
    std::function<void(const std::string& reason)> lost;
    // The path has come to lead to another directory, a file system having been mounted on it
    // or unmounted from it, and the watch is on that one now; `reason` says which. What was
    // there already came unreported. A watch that cannot be set on it reports `lost` instead.
    std::function<void(const std::string& reason)> remounted;
  };

  virtual ~DirectoryWatch() = default;

  // Watches the directory `path` names for arrivals under `prefix`, in place of any earlier
  // watch. Throws WatchError when it cannot: the path is empty, missing or no directory, the
  // system's limit of watches is reached.
  virtual void Watch(const std::string& path, std::string_view prefix) = 0;

  // Ends the watch, if any: nothing is reported after it returns.
  virtual void Stop() = 0;
};

}  // namespace swaptide
