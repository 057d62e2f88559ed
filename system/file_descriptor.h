#pragma once
// A descriptor this program opened, closed once when its owner goes, on every way out of a
// function, an exception's included. Moving it hands the descriptor on.

#include <utility>

namespace swaptide {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Owns `fd`; a negative one, a failed open's -1, is none.
  explicit FileDescriptor(int fd) noexcept : fd_(fd < 0 ? -1 : fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Reset(); }

  explicit operator bool() const noexcept { return fd_ >= 0; }
  // -1 when there is none, which poll() passes over.
  int Get() const noexcept { return fd_; }
  // Gives it up unclosed, to what closes it from now on (fdopendir's stream).
  int Release() noexcept { return std::exchange(fd_, -1); }
  // Closes the one held, if any, and owns `fd` instead. The close's result is not told: the
  // descriptor is gone whatever close() says, and errno is kept, so that the reason of a failure
  // survives the cleanup after it.
  void Reset(int fd = -1) noexcept;
  // Closes it now, for a caller that must know: NFS, for one, may report a failed write only at
  // the close. False with errno set when it failed; the descriptor is gone either way.
  bool Close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace swaptide
