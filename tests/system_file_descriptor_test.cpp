// The descriptor's owner on real descriptors: each one closed by whoever holds it last, and by
// nobody else. fcntl(F_GETFD) tells whether a number is still open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/file_descriptor.h"

namespace swaptide {
namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

int OpenNull() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

TEST(FileDescriptor, OnlyItsLastHolderClosesIt) {
  const int fd = OpenNull();
  {
    FileDescriptor moved;
    {
      FileDescriptor first(fd);
      moved = std::move(first);
      EXPECT_FALSE(first);
    }
    EXPECT_TRUE(IsOpen(fd)) << "closed by the holder it was moved from";
    const FileDescriptor last(std::move(moved));
    EXPECT_FALSE(moved);
    EXPECT_EQ(last.Get(), fd);
  }
  EXPECT_FALSE(IsOpen(fd));
}

TEST(FileDescriptor, ResetAndMovingOntoAHolderCloseWhatItHeld) {
  const int first = OpenNull(), second = OpenNull(), third = OpenNull();
  {
    FileDescriptor holder(first);
    holder.Reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
    holder = FileDescriptor(third);
    EXPECT_FALSE(IsOpen(second));
    EXPECT_TRUE(IsOpen(third));
  }
  EXPECT_FALSE(IsOpen(third));
}

TEST(FileDescriptor, ReleaseGivesItUpUnclosed) {
  const int fd = OpenNull();
  {
    FileDescriptor holder(fd);
    EXPECT_EQ(holder.Release(), fd);
    EXPECT_FALSE(holder);
  }
  EXPECT_TRUE(IsOpen(fd));
  EXPECT_EQ(close(fd), 0);
}

TEST(FileDescriptor, CloseTellsHowItWent) {
  const int fd = OpenNull();
  FileDescriptor holder(fd);
  EXPECT_TRUE(holder.Close());
  EXPECT_FALSE(holder);
  EXPECT_FALSE(IsOpen(fd));

  // A number closed behind the holder's back makes close() fail.
  const int stale = OpenNull();
  FileDescriptor closedElsewhere(stale);
  ASSERT_EQ(close(stale), 0);
  EXPECT_FALSE(closedElsewhere.Close());
  EXPECT_EQ(errno, EBADF);
}

// The cleanup after a failed call keeps the call's reason, even when the close fails too.
TEST(FileDescriptor, ItsCloseKeepsErrno) {
  const int stale = OpenNull();
  FileDescriptor holder(stale);
  ASSERT_EQ(close(stale), 0);
  errno = EXDEV;
  holder.Reset();
  EXPECT_EQ(errno, EXDEV);
  EXPECT_FALSE(holder);
}

}  // namespace
}  // namespace swaptide
