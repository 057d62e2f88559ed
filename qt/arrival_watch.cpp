#include "qt/arrival_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "rename/file_names.h"
#include "system/ignore_result.h"

namespace swaptide {
namespace {

// Names held for one delivery at most, as many as the kernel queues by default: past that, one
// search of the directory costs less than the look-ups by name, which the event loop, busy with a
// pass meanwhile, would make later anyway.
constexpr std::size_t kMostNames = 16384;

constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string Reason(int error) { return std::generic_category().message(error); }

std::optional<std::string> LostReason(std::uint32_t mask) {
  if (mask & IN_DELETE_SELF) return "the directory was deleted";
  if (mask & IN_MOVE_SELF) return "the directory was moved or renamed";
  if (mask & IN_IGNORED) return "the system ended the watch";
  return std::nullopt;
}

// The number /proc/self/mountinfo gives the mount the directory `path` leads to is on; 0 where
// the system cannot say.
std::uint64_t MountOf(const std::string& path) {
  struct statx status;
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &status) != 0) return 0;
  return (status.stx_mask & STATX_MNT_ID) ? status.stx_mnt_id : 0;
}

// One mount of the table, by its number: its parent's number, and what tells it from a mount
// given the same number once it is gone (numbers are reused at once): its device, its root and
// where it is mounted.
struct MountEntry {
  std::uint64_t parent = 0;
  std::string what;
};
using MountTable = std::unordered_map<std::uint64_t, MountEntry>;

MountTable ReadMountTable() {
  MountTable mounts;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::uint64_t mount = 0;
    MountEntry entry;
    std::string device, root, point;
    if (fields >> mount >> entry.parent >> device >> root >> point) {
      entry.what = device + ' ' + root + ' ' + point;
      mounts[mount] = std::move(entry);
    }
  }
  return mounts;
}

// What became of the mounts between `before`, the mount the watched directory was on, and `now`,
// the one the path leads to now.
std::string RemountReason(std::uint64_t before, const std::string& beforeWhat, std::uint64_t now) {
  const MountTable mounts = ReadMountTable();
  const auto old = mounts.find(before);
  if (before == 0 || now == 0) return "the file systems mounted there changed";
  if (old == mounts.end() || old->second.what != beforeWhat) return "its file system was unmounted";
  const auto added = mounts.find(now);
  if (added != mounts.end() && added->second.parent == before) {
    return "a file system was mounted on it";
  }
  return "the file systems mounted there changed";
}

}  // namespace

ArrivalWatch::ArrivalWatch(Listener listener) : listener_(std::move(listener)) {}

ArrivalWatch::~ArrivalWatch() {
  if (reader_.joinable()) {
    const std::uint64_t one = 1;
    // An eventfd's counter refuses only a write that would overflow it, which one cannot.
    IgnoreResult(write(stopFd_.Get(), &one, sizeof one));
    reader_.join();
  }
}

void ArrivalWatch::Watch(const std::string& path, std::string_view prefix) {
  Stop();
  if (path.empty()) throw WatchError("no directory is given");
  if (!reader_.joinable()) {
    FileDescriptor fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd) {
      const int error = errno;
      throw WatchError(error == EMFILE ? "the system's limit of inotify instances is reached "
                                         "(fs.inotify.max_user_instances)"
                                       : Reason(error));
    }
    FileDescriptor stop(eventfd(0, EFD_CLOEXEC));
    if (!stop) throw WatchError(Reason(errno));
    fd_ = std::move(fd);
    stopFd_ = std::move(stop);
    // Without it the watch works as well, but stays where a mount leaves it.
    mountsFd_.Reset(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    reader_ = std::thread(&ArrivalWatch::ReadEvents, this);
  }
  // Held across the call, so that the reader takes the new watch's first events as its own.
  const std::lock_guard lock(mutex_);
  const int wd = inotify_add_watch(fd_.Get(), path.c_str(), kMask);
  // ENOSPC and EMFILE are inotify's limits here, not a full disk nor this program's open files.
  if (wd < 0) {
    const int error = errno;
    throw WatchError(error == ENOSPC ? "the system's limit of inotify watches is reached "
                                       "(fs.inotify.max_user_watches)"
                                     : Reason(error));
  }
  wd_ = wd;
  ++watches_;
  prefix_ = prefix;
  renamedFromPrefix_ = 0;
  path_ = path;
  struct stat status;
  // The rare path replaced in between is caught by the next look.
  const bool known = stat(path.c_str(), &status) == 0;
  device_ = known ? status.st_dev : 0;
  inode_ = known ? status.st_ino : 0;
  mount_ = MountOf(path);
  const MountTable mounts = mount_ != 0 ? ReadMountTable() : MountTable();
  const auto entry = mounts.find(mount_);
  mountWhat_ = entry != mounts.end() ? entry->second.what : std::string();
}

void ArrivalWatch::Stop() {
  const std::lock_guard lock(mutex_);
  if (wd_ < 0) return;
  // Fails harmlessly where the system has ended the watch already.
  IgnoreResult(inotify_rm_watch(fd_.Get(), wd_));
  wd_ = -1;
  arrived_ = {};
  lost_.reset();
  mountsChanged_ = false;
  unmounted_ = false;
}

void ArrivalWatch::ReadEvents() {
  alignas(inotify_event) char buffer[64 << 10];
  // The mount table is always readable; it signals a change with POLLPRI and POLLERR.
  pollfd waits[] = {
      {fd_.Get(), POLLIN, 0}, {stopFd_.Get(), POLLIN, 0}, {mountsFd_.Get(), POLLPRI, 0}};
  for (;;) {
    if (poll(waits, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents) return;
    const bool mounts = waits[2].revents != 0;
    // EAGAIN or EINTR: with a buffer this size, nothing else fails.
    const ssize_t size = waits[0].revents ? read(fd_.Get(), buffer, sizeof buffer) : 0;
    if (size <= 0 && !mounts) continue;
    const std::lock_guard lock(mutex_);
    if (size > 0) Take(buffer, std::size_t(size));
    if (mounts && wd_ >= 0) mountsChanged_ = true;
    if ((arrived_.overflowed || !arrived_.names.empty() || lost_ || mountsChanged_) && !posted_) {
      posted_ = true;
      QMetaObject::invokeMethod(
          &receiver_, [this] { Deliver(); }, Qt::QueuedConnection);
    }
  }
}

void ArrivalWatch::Take(const char* events, std::size_t size) {
  // Events of a watch replaced or stopped, and whatever follows a loss or an unmount, are dropped.
  for (std::size_t at = 0; at < size && wd_ >= 0 && !lost_ && !unmounted_;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    at += sizeof(inotify_event) + event->len;
    if (event->mask & IN_Q_OVERFLOW) {
      // Some arrivals were dropped, maybe all: a pass will find them.
      Overflowed();
    } else if (event->wd == wd_ && (event->mask & IN_UNMOUNT)) {
      // The path now leads to the directory underneath, or to nothing.
      unmounted_ = true;
      mountsChanged_ = true;
    } else if (event->wd == wd_) {
      lost_ = LostReason(event->mask);
      if (lost_ || event->len == 0 || !HasPrefixIgnoringAsciiCase(event->name, prefix_)) continue;
      if (event->mask & IN_MOVED_FROM) {
        renamedFromPrefix_ = event->cookie;
      } else if (event->mask & IN_MOVED_TO) {
        if (event->cookie != renamedFromPrefix_) Named(event->name);
      } else if (event->mask & (IN_CLOSE_WRITE | IN_ISDIR)) {
        // A file made is awaited at its close; a directory made has none.
        Named(event->name);
      }
    }
  }
}

void ArrivalWatch::Named(const char* name) {
  if (arrived_.overflowed) return;
  if (arrived_.names.size() == kMostNames) {
    Overflowed();
    return;
  }
  arrived_.names.emplace_back(name);
}

void ArrivalWatch::Overflowed() {
  arrived_.overflowed = true;
  arrived_.names.clear();
}

void ArrivalWatch::Deliver() {
  Arrivals arrived;
  std::optional<std::string> lost;
  bool mountsChanged = false;
  bool unmounted = false;
  unsigned watch = 0;
  {
    const std::lock_guard lock(mutex_);
    posted_ = false;
    arrived = std::exchange(arrived_, {});
    lost = std::exchange(lost_, std::nullopt);
    mountsChanged = std::exchange(mountsChanged_, false);
    unmounted = std::exchange(unmounted_, false);
    watch = watches_;
  }
  if (arrived.overflowed || !arrived.names.empty()) listener_.arrived(arrived);
  // Unless the arrival's listener has replaced or stopped the watch meanwhile.
  {
    const std::lock_guard lock(mutex_);
    if (wd_ < 0 || watches_ != watch) return;
  }
  if (lost) {
    Stop();
    listener_.lost(*lost);
  } else if (mountsChanged) {
    FollowMounts(unmounted);
  }
}

void ArrivalWatch::FollowMounts(bool unmounted) {
  struct stat status;
  if (!unmounted && stat(path_.c_str(), &status) == 0 && status.st_dev == device_ &&
      status.st_ino == inode_) {
    return;  // a mount elsewhere
  }
  std::string prefix;
  {
    const std::lock_guard lock(mutex_);
    prefix = prefix_;
  }
  const std::uint64_t before = mount_;
  const std::string beforeWhat = mountWhat_;
  try {
    Watch(std::string(path_), prefix);
  } catch (const WatchError& error) {
    listener_.lost(error.what());
    return;
  }
  // Read from the table, not from the watch's own events, which may come before or after the
  // table's change, or not at all where the file system stays mounted elsewhere.
  listener_.remounted(RemountReason(before, beforeWhat, mount_));
}

}  // namespace swaptide
