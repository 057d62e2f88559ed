#include "arrival_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "file_names.h"

namespace swaptide {
namespace {

constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The system's words, but where they would mislead: ENOSPC and EMFILE here are limits of inotify,
// not a full disk nor this program's open files.
std::string Reason(int error, const char* limit) {
  if (limit) return std::string("the system's limit of ") + limit + " is reached";
  return std::generic_category().message(error);
}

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
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

void ArrivalWatch::Watch(const std::string& path, std::string_view prefix) {
  Stop();
  if (path.empty()) throw WatchError("no directory is given");
  if (fd_ < 0) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      throw WatchError(Reason(error, error == EMFILE ? "inotify instances "
                                                       "(fs.inotify.max_user_instances)"
                                                     : nullptr));
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Read(); });
  }
  const int wd = inotify_add_watch(fd_, path.c_str(), kMask);
  if (wd < 0) {
    const int error = errno;
    throw WatchError(
        Reason(error, error == ENOSPC ? "inotify watches (fs.inotify.max_user_watches)" : nullptr));
  }
  wd_ = wd;
  prefix_ = prefix;
  renamedFromPrefix_ = 0;
}

void ArrivalWatch::Stop() {
  if (wd_ < 0) return;
  // Fails harmlessly where the system has ended the watch already.
  inotify_rm_watch(fd_, wd_);
  wd_ = -1;
}

void ArrivalWatch::Read() {
  alignas(inotify_event) char buffer[64 << 10];
  const ssize_t size = read(fd_, buffer, sizeof buffer);
  if (size < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (wd_ < 0) return;
  const int watched = wd_;
  bool arrived = false;
  std::optional<std::string> lost;
  if (size <= 0) lost = "its events cannot be read: " + Reason(size < 0 ? errno : EIO, nullptr);
  for (ssize_t at = 0; at < size && !lost;) {
    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
    at += sizeof(inotify_event) + event->len;
    if (event->mask & IN_Q_OVERFLOW) {
      // Some arrivals were dropped, maybe all: a pass will find them.
      arrived = true;
    } else if (event->wd == watched) {
      lost = LostReason(event->mask);
      if (lost || event->len == 0 || !HasPrefixIgnoringAsciiCase(event->name, prefix_)) continue;
      if (event->mask & IN_MOVED_FROM) {
        renamedFromPrefix_ = event->cookie;
      } else if (!(event->mask & IN_MOVED_TO) || event->cookie != renamedFromPrefix_) {
        arrived = true;
      }
    }
  }
  if (arrived) listener_.arrived();
  // Unless the arrival's listener has replaced or stopped the watch meanwhile.
  if (lost && wd_ == watched) {
    Stop();
    listener_.lost(*lost);
  }
}

}  // namespace swaptide
