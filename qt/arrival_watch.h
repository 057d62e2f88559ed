#pragma once
// The arrival watch on Linux: an inotify watch on the directory. Names matter (they keep our own
// renames out), which QFileSystemWatcher does not give.
//
// A thread of its own reads the events and posts what it found to the event loop. The loop itself
// cannot read them in time: a pass blocks it, and a pass renaming more entries than the system
// queues (16,384 events by default) would overflow the queue with its own renames, and an
// overflow has to mean a pass. The thread sleeps in poll() while nothing happens.
//
// A file system mounted on the directory, or unmounted from it, leaves an inotify watch on what
// the path no longer leads to. The mount table's changes wake the thread too (the kernel marks
// /proc/self/mountinfo with POLLPRI), and the event loop then watches what the path leads to now.

#include <sys/types.h>

#include <QObject>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/directory_watch.h"
#include "system/file_descriptor.h"

namespace swaptide {

class ArrivalWatch : public DirectoryWatch {
 public:
  // The listener is called on the thread that makes the watch, from its event loop.
  explicit ArrivalWatch(Listener listener);
  ~ArrivalWatch() override;
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // The directory is followed through a symlink, as the pass follows it. Never lists the
  // directory and never opens an entry, so a huge directory or a FIFO costs nothing.
  void Watch(const std::string& path, std::string_view prefix) override;
  void Stop() override;

 private:
  // The reader thread, from the first Watch to the destructor.
  void ReadEvents();
  // What one read gave, for the present watch; called with mutex_ held.
  void Take(const char* events, std::size_t size);
  // An arrival by name; all of them, when too many wait or some were dropped. With mutex_ held.
  void Named(const char* name);
  void Overflowed();
  // On the event loop: reports what the reader found since the last delivery.
  void Deliver();
  // On the event loop, after the mount table changed under the present watch: watches the
  // directory the path leads to now, if that is another one.
  void FollowMounts(bool unmounted);

  const Listener listener_;
  QObject receiver_;         // deliveries are posted to it, so they run on its thread
  FileDescriptor fd_;        // one inotify instance, from the first Watch to the object's end
  FileDescriptor stopFd_;    // an eventfd that ends the reader
  FileDescriptor mountsFd_;  // /proc/self/mountinfo, polled for changes, where there is one
  // What the watch was last set on, as the path named it then; used on the event loop only.
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::uint64_t mount_ = 0;  // its mount's number in the mount table, 0 where unknown
  std::string mountWhat_;    // and that mount's device, root and mount point
  std::thread reader_;

  std::mutex mutex_;      // guards what follows, shared with the reader
  int wd_ = -1;           // the directory's watch; -1 while stopped
  unsigned watches_ = 0;  // Watch calls that succeeded
  std::string prefix_;
  // The last rename out of a name under the prefix: its move into a name here is no arrival.
  std::uint32_t renamedFromPrefix_ = 0;
  Arrivals arrived_;  // found, not yet delivered
  std::optional<std::string> lost_;
  bool mountsChanged_ = false;  // the mount table changed, or the directory's file system went
  bool unmounted_ = false;      // the latter: the watch's own events have ended
  bool posted_ = false;         // a delivery is on its way
};

}  // namespace swaptide
