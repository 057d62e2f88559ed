#pragma once
// The arrival watch on Linux: an inotify watch on the directory, its descriptor on the Qt event
// loop. Names matter (they keep our own renames out), which QFileSystemWatcher does not give.

#include <QSocketNotifier>
#include <cstdint>
#include <memory>
#include <string>

#include "directory_watch.h"

namespace swaptide {

class ArrivalWatch : public DirectoryWatch {
 public:
  explicit ArrivalWatch(Listener listener);
  ~ArrivalWatch() override;
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // The directory is followed through a symlink, as the pass follows it. Never lists the
  // directory and never opens an entry, so a huge directory or a FIFO costs nothing.
  void Watch(const std::string& path, std::string_view prefix) override;
  void Stop() override;

 private:
  // One read of the queue: what a watch that has been replaced or stopped queued is dropped.
  void Read();

  const Listener listener_;
  // One inotify instance for the object's life, made by the first Watch; each Watch adds its
  // directory to it, so that nothing is deleted from within the notifier's own signal.
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  int wd_ = -1;  // the directory's watch; -1 while stopped
  std::string prefix_;
  // The last rename out of a name under the prefix: its move into a name here is no arrival.
  std::uint32_t renamedFromPrefix_ = 0;
};

}  // namespace swaptide
