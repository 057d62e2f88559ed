// Which writer check the program says is in force: the words for each set of facts, and the facts
// of real directories for processes with and without CAP_LEASE, each held to what the kernel does
// when that process asks it for a lease.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "rename/lease_check.h"
#include "tests/support/as_user.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

constexpr uid_t kNobody = 65534;

TEST(LeaseCheckTest, TheWordsSayTheCheckAndWhatWouldGiveTheLease) {
  const struct {
    const char* name;
    LeaseFacts facts;
    std::string said;
  } cases[] = {
      {"own directory",
       {true, false, false, "recv", "recv"},
       "the kernel's lease on files of recv (other users' files: 5 seconds without a write)"},
      {"CAP_LEASE",
       {true, false, true, "root", "recv"},
       "the kernel's lease, on files of every owner"},
      {"another user's directory",
       {true, false, false, "swaptide", "recv"},
       "5 seconds without a write, since the directory belongs to recv, not to swaptide; run as "
       "recv or as root for the kernel's lease"},
      {"root's directory",
       {true, false, false, "swaptide", "root"},
       "5 seconds without a write, since the directory belongs to root, not to swaptide; run as "
       "root for the kernel's lease"},
      // No capability gives a lease where the server refuses one, or where leases are off.
      {"network mount",
       {true, true, true, "root", "root"},
       "5 seconds without a write, since it is on a network mount; run the program on the file "
       "server for the kernel's lease"},
      {"leases off",
       {false, true, true, "root", "root"},
       "5 seconds without a write, since leases are switched off; set fs.leases-enable to 1 for "
       "the kernel's lease"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescribeLeaseCheck(c.facts), c.said);
  }
}

// Whether this process gets a read lease on `path`.
bool GetsLease(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool leased = fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
  close(fd);
  return leased;
}

// In a process of the user nobody, with no capability left: what is said for `directory`, and
// whether the kernel gives that process a lease on `file`, as "said|yes" or "said|no".
std::optional<std::string> AsNobody(const std::string& directory, const std::string& file) {
  return AsUser(kNobody, [&] {
    return DescribeLeaseCheck(LeaseFactsFor(directory)) + "|" + (GetsLease(file) ? "yes" : "no");
  });
}

TEST(LeaseCheckTest, WhatIsSaidIsWhatTheKernelGives) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to ask as root and as another user";
  const ScratchDirectory scratch;
  ASSERT_EQ(chmod(scratch.Root().c_str(), 0755), 0);
  for (const char* name : {"root's", "nobody's"}) {
    ASSERT_EQ(mkdir(scratch.Path(name).c_str(), 0755), 0);
    scratch.WriteFile(std::string(name) + "/file", "data");
  }
  for (const char* path : {"nobody's", "nobody's/file"}) {
    ASSERT_EQ(chown(scratch.Path(path).c_str(), kNobody, kNobody), 0);
  }

  // Root has CAP_LEASE: a lease on anybody's file.
  EXPECT_EQ(DescribeLeaseCheck(LeaseFactsFor(scratch.Path("nobody's"))),
            "the kernel's lease, on files of every owner");
  EXPECT_TRUE(GetsLease(scratch.Path("nobody's/file")));

  EXPECT_EQ(AsNobody(scratch.Path("nobody's"), scratch.Path("nobody's/file")),
            "the kernel's lease on files of nobody (other users' files: 5 seconds without a "
            "write)|yes");
  EXPECT_EQ(AsNobody(scratch.Path("root's"), scratch.Path("root's/file")),
            "5 seconds without a write, since the directory belongs to root, not to nobody; run "
            "as root for the kernel's lease|no");
}

}  // namespace
}  // namespace swaptide
