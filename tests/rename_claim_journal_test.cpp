// Renames without the no-replace flag or hard links crashed at each point, on a real temporary
// directory, and what the next pass's start makes of each: the received entry once, under one of
// its names, with its content, no empty entry of ours left, and nobody else's entry touched. A
// directory moves onto a claimed name; a file moves by a plain rename once its new name is seen to
// be free, and the claims of files that earlier versions made are still cleared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "rename/claim_journal.h"
#include "rename/file_system_posix.h"
#include "system/file_descriptor.h"
#include "tests/support/file_bytes.h"
#include "tests/support/refusing_calls.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

// Where the crash comes: the plain rename is the call a crash is put around.
enum class Crash { kNone, kBeforeRename, kAfterRename };
Crash gCrash = Crash::kNone;

int CrashingRenameAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                     unsigned int flags) {
  if (flags & RENAME_NOREPLACE)
    return RefuseFlag<EINVAL>(oldDirFd, oldName, newDirFd, newName, flags);
  if (gCrash == Crash::kBeforeRename) _exit(0);
  const int result = ::renameat2(oldDirFd, oldName, newDirFd, newName, flags);
  if (gCrash == Crash::kAfterRename) _exit(0);
  return result;
}

class ClaimJournalTest : public ::testing::Test, protected ScratchDirectory {
 protected:
  std::string Journal() const { return state_.Path("swaptide/claims"); }
  PosixFileSystem FileSystem() const {
    return PosixFileSystem({&CrashingRenameAt, &RefuseLinks<EPERM>}, Journal());
  }

  // Runs `body` in a child that ends without unwinding anything, as a killed process does.
  static void InChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A rename of `from` to `to` that dies at `crash`.
  void CrashRename(const std::string& from, const std::string& to, Crash crash) {
    InChild([&] {
      gCrash = crash;
      FileSystem().OpenDirectory(Root())->Rename(from, to);
      _exit(1);  // the crash did not come
    });
  }
  // A claim's record left with nothing after it, as from a crash before the claim, or after a
  // claim refused because the name was taken.
  void CrashAfterRecord(const std::string& from, const std::string& to, const std::string& claim) {
    struct statfs fileSystem;
    ASSERT_EQ(statfs(Root().c_str(), &fileSystem), 0);
    const ClaimRecord record{Root(), std::int64_t(fileSystem.f_type), from, to, claim, 631152000};
    InChild([&] {
      ClaimJournal journal(Journal());
      _exit(journal.Begin(record) ? 0 : 1);
    });
  }
  // Settles every claim the journal holds, wherever the pass's directory is.
  void Settle() { FileSystem().OpenDirectory(state_.Root()); }
  std::map<std::string, std::string> Holdings() const {
    std::map<std::string, std::string> holdings;
    for (const std::string& name : Names(Root())) {
      struct stat status;
      EXPECT_EQ(lstat(Path(name).c_str(), &status), 0);
      holdings[name] = S_ISDIR(status.st_mode) ? "directory" : ReadFile(name);
    }
    return holdings;
  }

  const ScratchDirectory state_;
};

TEST_F(ClaimJournalTest, AStartAfterACrashAtEachPointLeavesEachEntryOnceAndNothingOfOurs) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::map<std::string, std::string> after;
  };
  const Case cases[] = {
      {"record written, no claim made",
       [this] {
         WriteFile("old", "data");
         CrashAfterRecord("old", "new", "new");
       },
       {{"old", "data"}}},
      {"file looked at, not yet renamed",
       [this] {
         WriteFile("old", "data");
         CrashRename("old", "new", Crash::kBeforeRename);
       },
       {{"old", "data"}}},
      {"directory claimed, not yet renamed",
       [this] {
         ASSERT_EQ(mkdir(Path("old").c_str(), 0755), 0);
         CrashRename("old", "new", Crash::kBeforeRename);
       },
       {{"old", "directory"}}},
      // The received file empty itself: under the new name it is still no claim of ours.
      {"renamed, record not yet dropped",
       [this] {
         WriteFile("old", "");
         CrashRename("old", "new", Crash::kAfterRename);
       },
       {{"new", ""}}},
      // Where case is ignored the claim is spelt in the other case, made unmarked by a crash
      // inside its creation: the spelling alone says it is ours. Earlier versions claimed so for
      // files too.
      {"claim in the other case, unmarked",
       [this] {
         WriteFile("old", "data");
         CrashAfterRecord("old", "new", "NEW");
         WriteFile("NEW", "");
       },
       {{"old", "data"}}},
      {"another program's empty file under the new name",
       [this] {
         WriteFile("old", "data");
         WriteFile("new", "");
         CrashAfterRecord("old", "new", "new");
       },
       {{"old", "data"}, {"new", ""}}},
      {"another program's empty file beside a claim in the other case",
       [this] {
         WriteFile("old", "data");
         WriteFile("new", "");
         CrashAfterRecord("old", "new", "NEW");
       },
       {{"old", "data"}, {"new", ""}}},
      {"another program's file under the new name of a file looked at",
       [this] {
         WriteFile("old", "data");
         CrashRename("old", "new", Crash::kBeforeRename);
         WriteFile("new", "theirs");
       },
       {{"old", "data"}, {"new", "theirs"}}},
      {"the claim filled by another program",
       [this] {
         ASSERT_EQ(mkdir(Path("old").c_str(), 0755), 0);
         CrashRename("old", "new", Crash::kBeforeRename);
         WriteFile("new/inside", "theirs");
       },
       {{"old", "directory"}, {"new", "directory"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : Names(Root())) RemoveTree(Path(name));
    c.setUp();

    Settle();

    EXPECT_EQ(Holdings(), c.after);
    EXPECT_EQ(FileBytes(Journal()), "");
  }
}

TEST_F(ClaimJournalTest, AClaimWhoseDirectoryIsAwayIsSettledWhenItIsBack) {
  ASSERT_EQ(mkdir(Path("old").c_str(), 0755), 0);
  CrashRename("old", "new", Crash::kBeforeRename);
  const std::string away = state_.Path("away");
  ASSERT_EQ(rename(Root().c_str(), away.c_str()), 0);

  Settle();
  ASSERT_EQ(rename(away.c_str(), Root().c_str()), 0);
  EXPECT_EQ(Holdings().size(), 2u) << "the claim is cleared only once the directory is back";
  Settle();

  EXPECT_EQ(Holdings(), (std::map<std::string, std::string>{{"old", "directory"}}));
}

TEST_F(ClaimJournalTest, ARecordTornByACrashHidesNoLaterRecord) {
  ASSERT_EQ(mkdir(Path("old").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(state_.Path("swaptide").c_str(), 0700), 0);
  std::ofstream(Journal(), std::ios::binary) << "C12:/half/a/rec";

  CrashRename("old", "new", Crash::kBeforeRename);
  Settle();

  EXPECT_EQ(Holdings(), (std::map<std::string, std::string>{{"old", "directory"}}));
  EXPECT_EQ(FileBytes(Journal()), "");
}

// While the claim is made the journal is locked against every other opener; whatever way out the
// making takes, the lock is let go and only the claim's own record is dropped.
TEST_F(ClaimJournalTest, AnEntryHoldsTheLockUntilItGoesAndTakesOnlyItsRecordWithIt) {
  CrashAfterRecord("kept", "kept-new", "kept-new");
  const std::string before = FileBytes(Journal());
  ASSERT_NE(before, "");
  const auto locked = [this] {
    const FileDescriptor other(open(Journal().c_str(), O_RDWR | O_CLOEXEC));
    return flock(other.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  };
  ClaimJournal journal(Journal());
  try {
    const ClaimJournal::Entry entry = journal.Begin({Root(), 0, "old", "new", "new", 631152000});
    ASSERT_TRUE(entry);
    EXPECT_GT(FileBytes(Journal()).size(), before.size());
    EXPECT_TRUE(locked());
    throw std::runtime_error("the claim's making failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(locked());
  EXPECT_EQ(FileBytes(Journal()), before);
}

// Without a record on disk no claim is made: the rename is refused and nothing changes.
// Refused renames, and why, said once however many are refused.
TEST_F(ClaimJournalTest, AJournalThatCannotBeWrittenRefusesTheRename) {
  ASSERT_EQ(mkdir(Path("old").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("old2").c_str(), 0755), 0);
  WriteFile("blocker", "a file where the journal's folder would be");
  const std::string said =
      "Cannot keep the claim journal, so directories are not renamed where the file system has "
      "no no-replace rename (exFAT, FUSE): ";
  const struct {
    std::string journal;
    std::string why;
  } cases[] = {
      {"",
       "no folder to keep it in: neither XDG_STATE_HOME nor HOME nor the password file names "
       "an absolute one"},
      {Path("blocker/swaptide/claims"), Path("blocker/swaptide/claims") + ": Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.journal);
    PosixFileSystem fileSystem({&CrashingRenameAt, &RefuseLinks<EPERM>}, c.journal);
    testing::internal::CaptureStderr();
    EXPECT_EQ(fileSystem.OpenDirectory(Root())->Rename("old", "new").kind,
              RenameOutcome::Kind::kRefused);
    EXPECT_EQ(fileSystem.OpenDirectory(Root())->Rename("old2", "new2").kind,
              RenameOutcome::Kind::kRefused);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), said + c.why + "\n");
    EXPECT_EQ(Names(Root()), (std::set<std::string>{"old", "old2", "blocker"}));
  }
}

// A service started with HOME unset or relative keeps its journal in the home the password file
// gives, as the settings store does.
TEST(DefaultClaimJournalPath, FallsBackToThePasswordFilesHome) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->pw_dir[0], '/');
  const std::string expected = std::string(entry->pw_dir) + "/.local/state/swaptide/claims";
  const ScopedEnvironment noState("XDG_STATE_HOME", nullptr);
  for (const char* home : {static_cast<const char*>(nullptr), "relative/home"}) {
    const ScopedEnvironment homeAs("HOME", home);
    EXPECT_EQ(DefaultClaimJournalPath(), expected) << (home ? home : "unset");
  }
  const ScopedEnvironment homeAs("HOME", "/srv/station");
  EXPECT_EQ(DefaultClaimJournalPath(), "/srv/station/.local/state/swaptide/claims");
}

// A sibling spelt in the other case makes a directory that tells case apart look as if it
// ignored case; the claim in the other case then does not hold the new name. What does must not
// be replaced, and a free name is still claimed as it is spelt.
TEST_F(ClaimJournalTest, ASiblingSpeltInTheOtherCaseNeitherLetsTheRenameReplaceNorBlocksIt) {
  ASSERT_EQ(mkdir(Path("old").c_str(), 0755), 0);
  WriteFile("OLD", "sibling");
  WriteFile("new", "theirs");
  std::unique_ptr<Directory> directory = FileSystem().OpenDirectory(Root());

  EXPECT_EQ(directory->Rename("old", "new").kind, RenameOutcome::Kind::kRefused);
  EXPECT_EQ(directory->Rename("old", "free").kind, RenameOutcome::Kind::kRenamed);

  EXPECT_EQ(Holdings(), (std::map<std::string, std::string>{
                            {"free", "directory"}, {"OLD", "sibling"}, {"new", "theirs"}}));
}

}  // namespace
}  // namespace swaptide
