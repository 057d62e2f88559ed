#include "arrival_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "file_names.h"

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
  if (mask & IN_UNMOUNT) return "its file system was unmounted";
  if (mask & IN_DELETE_SELF) return "the directory was deleted";
  if (mask & IN_MOVE_SELF) return "the directory was moved or renamed";
  if (mask & IN_IGNORED) return "the system ended the watch";
  return std::nullopt;
}

}  // namespace

ArrivalWatch::ArrivalWatch(Listener listener) : listener_(std::move(listener)) {}

ArrivalWatch::~ArrivalWatch() {
  if (reader_.joinable()) {
    const std::uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
    reader_.join();
  }
  if (stopFd_ >= 0) close(stopFd_);
  if (fd_ >= 0) close(fd_);
}

void ArrivalWatch::Watch(const std::string& path, std::string_view prefix) {
  Stop();
  if (path.empty()) throw WatchError("no directory is given");
  if (!reader_.joinable()) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      throw WatchError(error == EMFILE ? "the system's limit of inotify instances is reached "
                                         "(fs.inotify.max_user_instances)"
                                       : Reason(error));
    }
    const int stop = eventfd(0, EFD_CLOEXEC);
    if (stop < 0) {
      const int error = errno;
      close(fd);
      throw WatchError(Reason(error));
    }
    fd_ = fd;
    stopFd_ = stop;
    reader_ = std::thread(&ArrivalWatch::ReadEvents, this);
  }
  // Held across the call, so that the reader takes the new watch's first events as its own.
  const std::lock_guard lock(mutex_);
  const int wd = inotify_add_watch(fd_, path.c_str(), kMask);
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
}

void ArrivalWatch::Stop() {
  const std::lock_guard lock(mutex_);
  if (wd_ < 0) return;
  // Fails harmlessly where the system has ended the watch already.
  inotify_rm_watch(fd_, wd_);
  wd_ = -1;
  arrived_ = {};
  lost_.reset();
}

void ArrivalWatch::ReadEvents() {
  alignas(inotify_event) char buffer[64 << 10];
  pollfd waits[] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  for (;;) {
    if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
    if (waits[1].revents) return;
    const ssize_t size = read(fd_, buffer, sizeof buffer);
    // EAGAIN or EINTR: with a buffer this size, nothing else fails.
    if (size <= 0) continue;
    const std::lock_guard lock(mutex_);
    Take(buffer, std::size_t(size));
    if ((arrived_.overflowed || !arrived_.names.empty() || lost_) && !posted_) {
      posted_ = true;
      QMetaObject::invokeMethod(
          &receiver_, [this] { Deliver(); }, Qt::QueuedConnection);
    }
  }
}

void ArrivalWatch::Take(const char* events, std::size_t size) {
  // Events of a watch replaced or stopped, and whatever follows a loss, are dropped.
  for (std::size_t at = 0; at < size && wd_ >= 0 && !lost_;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    at += sizeof(inotify_event) + event->len;
    if (event->mask & IN_Q_OVERFLOW) {
      // Some arrivals were dropped, maybe all: a pass will find them.
      Overflowed();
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
  unsigned watch = 0;
  {
    const std::lock_guard lock(mutex_);
    posted_ = false;
    arrived = std::exchange(arrived_, {});
    lost = std::exchange(lost_, std::nullopt);
    watch = watches_;
  }
  if (arrived.overflowed || !arrived.names.empty()) listener_.arrived(arrived);
  if (!lost) return;
  // Unless the arrival's listener has replaced or stopped the watch meanwhile.
  {
    const std::lock_guard lock(mutex_);
    if (wd_ < 0 || watches_ != watch) return;
  }
  Stop();
  listener_.lost(*lost);
}

}  // namespace swaptide
