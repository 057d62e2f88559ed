// Files whose writers still hold them open, on real directories with real writer processes: they
// stay under their names, and are renamed by the first pass after the writer has closed them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "rename/file_system_posix.h"
#include "rename/rename_pass.h"
#include "tests/support/as_user.h"
#include "tests/support/fixed_time.h"
#include "tests/support/image_mount.h"
#include "tests/support/listing_hook_file_system.h"
#include "tests/support/pass_lines.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

using Lines = std::vector<std::string>;

const std::string kFrom = "H-000-MSG2__-MSG2_RSS_";
const std::string kTo = "H-000-MSG3__-MSG3_RSS_";
const std::string kRenamedTitle = "Swaptide  Mar-05 08:15:07 UTC - ";

// A program that opens `path` for writing (as `sh` does for `3>`), writes "begun", says so on its
// standard output, and writes "ended" and closes only once told to on its standard input. Run as
// another user through setpriv when `asUser` is given.
class Writer {
 public:
  explicit Writer(const std::string& path, std::optional<uid_t> asUser = std::nullopt) {
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      const char* script =
          "exec 3>\"$0\" && printf begun >&3 && echo open && read line; printf ended >&3";
      if (asUser) {
        const std::string id = std::to_string(*asUser);
        const std::string reuid = "--reuid=" + id;
        const std::string regid = "--regid=" + id;
        execl("/usr/bin/setpriv", "setpriv", reuid.c_str(), regid.c_str(), "--clear-groups",
              "/bin/sh", "-c", script, path.c_str(), nullptr);
      } else {
        execl("/bin/sh", "sh", "-c", script, path.c_str(), nullptr);
      }
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    tell_ = toChild[1];
    // Open and written once it says so.
    char said[5] = {};
    const bool opened = read(fromChild[0], said, 4) == 4 && std::string(said) == "open";
    close(fromChild[0]);
    if (!opened) ADD_FAILURE() << "the writer did not open " << path;
  }
  ~Writer() { Close(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Writes the rest and closes the file; returns once the writer has ended.
  void Close() {
    if (pid_ <= 0) return;
    (void)!write(tell_, "\n", 1);
    close(tell_);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer ended with " << status;
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int tell_ = -1;
};

void SetMtimeBack(const std::string& path, int seconds) {
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
  const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

PassReport Pass(const std::string& directory) {
  PosixFileSystem fileSystem;
  return RunRenamePass(fileSystem, directory, "MSG2", "MSG3", FixedTime, "C");
}

// The kinds of entry a pass meets under the prefix while one of them is being written.
TEST(InFlightTest, OnlyTheFileAWriterHoldsStaysUntilItsWriterClosesIt) {
  const ScratchDirectory scratch;
  scratch.WriteFile(kFrom + "1closed", "whole");
  scratch.WriteFile(kFrom + "2read", "whole");
  ASSERT_EQ(mkfifo(scratch.Path(kFrom + "3fifo").c_str(), 0644), 0);  // never opened by anyone
  Writer writer(scratch.Path(kFrom + "4written"));
  // Another program only reading a file does not hold it back.
  const int reader = open(scratch.Path(kFrom + "2read").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  const PassReport first = Pass(scratch.Root());
  close(reader);

  EXPECT_EQ(
      LinesOf(first),
      (Lines{kFrom + "1closed => " + kTo + "1closed", kFrom + "2read => " + kTo + "2read",
             kFrom + "3fifo => " + kTo + "3fifo", "Still being written: " + kFrom + "4written"}));
  EXPECT_EQ(first.title, kRenamedTitle + "3 files renamed");
  EXPECT_EQ(first.stillBeingWritten, 1);
  EXPECT_EQ(scratch.ReadFile(kFrom + "4written"), "begun");

  // No rename at all is not an error either: the title is left as it was.
  const PassReport held = Pass(scratch.Root());
  EXPECT_EQ(LinesOf(held), Lines{"Still being written: " + kFrom + "4written"});
  EXPECT_EQ(held.title, "");

  writer.Close();
  const PassReport after = Pass(scratch.Root());
  EXPECT_EQ(LinesOf(after), Lines{kFrom + "4written => " + kTo + "4written"});
  EXPECT_EQ(scratch.ReadFile(kTo + "4written"), "begunended");
}

// Without CAP_LEASE only a file's owner gets a lease. The pass runs as one user, the writer as
// another; the file's times then tell, and a file just written counts as still being written.
TEST(InFlightTest, AnotherUsersFileIsLeftWhileItIsBeingWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the pass and the writer as two users";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv (util-linux)";
  constexpr uid_t kStation = 65533;
  constexpr uid_t kReceiver = 65534;
  const ScratchDirectory scratch;
  ASSERT_EQ(chmod(scratch.Root().c_str(), 0711), 0);
  const std::string received = scratch.Path("received");
  ASSERT_EQ(mkdir(received.c_str(), 0777), 0);
  ASSERT_EQ(chmod(received.c_str(), 0777), 0);
  ASSERT_EQ(chown(received.c_str(), kStation, kStation), 0);
  const std::string old = received + "/" + kFrom + "old";
  scratch.WriteFile("received/" + kFrom + "old", "whole");
  ASSERT_EQ(chown(old.c_str(), kReceiver, kReceiver), 0);
  SetMtimeBack(old, 60);
  Writer writer(received + "/" + kFrom + "written", kReceiver);

  // The pass as the station's user, in a child of its own, its lines through a pipe.
  const auto passAsStation = [&] {
    return AsUser(kStation, [&] { return Pass(received).text; }).value_or("the pass failed");
  };

  EXPECT_EQ(passAsStation(),
            kFrom + "old => " + kTo + "old\nStill being written: " + kFrom + "written");
  EXPECT_EQ(scratch.ReadFile("received/" + kFrom + "written"), "begun");

  writer.Close();
  // Its last write is as long ago as the pass waits for: no clock is waited on here.
  SetMtimeBack(received + "/" + kFrom + "written", 10);
  EXPECT_EQ(passAsStation(), kFrom + "written => " + kTo + "written");
  EXPECT_EQ(scratch.ReadFile("received/" + kTo + "written"), "begunended");
}

// On FUSE mounts the kernel still knows this machine's writers and refuses the lease.
TEST(InFlightTest, AFileBeingWrittenOnAFuseMountIsLeft) {
  if (const std::string why = ImageMount::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct Mount {
    const char* name;
    std::vector<std::string> format;
    std::vector<std::string> mount;
  };
  const Mount mounts[] = {
      {"exfat-fuse", {"/usr/sbin/mkfs.exfat"}, {"/usr/sbin/mount.exfat-fuse"}},
      {"ntfs-3g", {"/usr/sbin/mkntfs", "--quiet", "--fast", "--force"}, {"/usr/bin/ntfs-3g"}},
  };
  for (const Mount& m : mounts) {
    SCOPED_TRACE(m.name);
    const ImageMount mount(m.format, m.mount);
    const std::string written = mount.Root() + "/" + kFrom + "written";
    Writer writer(written);
    SetMtimeBack(written, 10);  // the lease tells, not the file's times

    const PassReport first = Pass(mount.Root());
    EXPECT_EQ(LinesOf(first), Lines{"Still being written: " + kFrom + "written"});

    writer.Close();
    SetMtimeBack(written, 10);
    const PassReport after = Pass(mount.Root());
    EXPECT_EQ(LinesOf(after), Lines{kFrom + "written => " + kTo + "written"});
    EXPECT_EQ(FileBytes(mount.Root() + "/" + kTo + "written"), "begunended");
  }
}

// Another copy of the program on the same directory renames what this pass has listed, between
// its listing and its renames: nothing went wrong, nothing is counted twice.
TEST(InFlightTest, EntriesAnotherCopyRenamedSinceTheListingAreGoneNotErrors) {
  const ScratchDirectory scratch;
  for (const char* name : {"a", "b"}) scratch.WriteFile(kFrom + name, name);
  SetMtimeBack(scratch.Path(kFrom + "a"), 7200);  // one taken as whole, one asked about a writer
  PosixFileSystem real;
  ListingHookFileSystem fileSystem(real, [&](const std::vector<FoundEntry>&) {
    EXPECT_EQ(Pass(scratch.Root()).renamed, 2);  // the other copy
  });

  const PassReport report =
      RunRenamePass(fileSystem, scratch.Root(), "MSG2", "MSG3", FixedTime, "C");

  EXPECT_EQ(LinesOf(report), (Lines{"Gone since the listing: " + kFrom + "a",
                                    "Gone since the listing: " + kFrom + "b"}));
  EXPECT_EQ(report.title, "");
  EXPECT_EQ(report.renamed, 0);
  EXPECT_EQ(scratch.ReadFile(kTo + "a"), "a");
  EXPECT_EQ(scratch.ReadFile(kTo + "b"), "b");
}

// A writer that opens a file while a lease on it is held makes the kernel break the lease with
// SIGIO. Once the check has asked about a writer, such a break must not end the program: the
// lease here is the test's own, held until the break has begun, as the check's would be if the
// writer came in the instant between its two calls.
TEST(InFlightTest, AWriterThatComesWhileTheLeaseIsHeldDoesNotEndTheProgram) {
  const ScratchDirectory scratch;
  scratch.WriteFile(kFrom + "fresh", "data");
  scratch.WriteFile("leased", "data");
  ASSERT_EQ(Pass(scratch.Root()).renamed, 1);

  const int leased = open(scratch.Path("leased").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(leased, 0);
  ASSERT_EQ(fcntl(leased, F_SETLEASE, F_RDLCK), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    // Blocks until the lease is let go.
    _exit(open(scratch.Path("leased").c_str(), O_WRONLY) >= 0 ? 0 : 1);
  }
  // The break has begun, and its signal been sent, once the lease reads as going.
  while (fcntl(leased, F_GETLEASE) == F_RDLCK) sched_yield();
  EXPECT_EQ(fcntl(leased, F_SETLEASE, F_UNLCK), 0);
  close(leased);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace swaptide
