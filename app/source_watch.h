#pragma once
// Keeps the arrival watch on the directory and satellite the passes use, and says once, not at
// every retry, when it cannot be set up or stops working: the passes every 45 seconds then do
// the work alone, as they do without the watch. A watch that works again after that is said once
// too, where nobody sees the window. A directory not there yet (a share mounted late) is awaited
// by a watch on its nearest folder that is there, for its next part to appear: a pass then comes
// at once and watches the directory itself.

#include <string>

#include "app/directory_watch.h"
#include "app/form_window.h"

namespace swaptide {

class SourceWatch {
 public:
  SourceWatch(DirectoryWatch& watch, FormWindow& window);

  // Scanning is switched on: watches `path` for arrivals under `prefix`; a failure is said even
  // when the last one was. A `path` not `present` is awaited, as after a pass that cannot read
  // it, and nothing is said: the pass says why it cannot be read.
  void Start(const std::string& path, const std::string& prefix, bool present = true);
  // The directory text has changed: watches the new one.
  void Follow(const std::string& path, const std::string& prefix);
  // After each pass: a changed directory or satellite is watched anew, and so is a directory the
  // watch lost or never had, once the pass could read it. A watched directory the pass could not
  // read counts as lost, also where the system never says so (Wine, for one, does not), and is
  // awaited from then on. True when the directory the pass could not read has appeared since:
  // another pass is due.
  bool AfterPass(const std::string& path, const std::string& prefix, bool readable);
  // The watch has stopped working, for `reason`.
  void Lost(const std::string& reason);
  // The watch has moved to the directory a mount put under the path, for `reason`: said, or, for
  // a directory awaited, that directory watched now if the mount brought it.
  void Remounted(const std::string& reason);
  void Stop();
  // Whether the watch on the directory itself is set up and working.
  bool Watching() const { return watching_; }

 private:
  void Watch(const std::string& path, const std::string& prefix);
  // Watches the nearest folder of `path` that is there for the arrival of its next part; true
  // when that is `path` itself, come meanwhile, and watched now.
  bool Await(const std::string& path, const std::string& prefix);
  void Report(const std::string& reason);

  DirectoryWatch& watch_;
  FormWindow& window_;
  bool watching_ = false;
  // Said since the watch last worked: nothing more is said until it has worked again.
  bool reported_ = false;
  std::string path_;  // what the watch was last asked to watch
  std::string prefix_;
};

}  // namespace swaptide
