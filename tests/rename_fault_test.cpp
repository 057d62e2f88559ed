// A pass whose directory is taken away between its listing and its renames: it renames in the
// directory it listed or not at all, and never reaches into another one. And an entry moved on a
// file system that refuses the no-replace flag and hard links while another program makes one on
// its new name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "rename/file_system_posix.h"
#include "rename/rename_pass.h"
#include "tests/support/fixed_time.h"
#include "tests/support/listing_hook_file_system.h"
#include "tests/support/pass_lines.h"
#include "tests/support/refusing_calls.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

const std::string kA = "H-000-MSG2__-MSG2_RSS_a";
const std::string kB = "H-000-MSG2__-MSG2_RSS_b";
const std::string kNewA = "H-000-MSG3__-MSG3_RSS_a";
const std::string kNewB = "H-000-MSG3__-MSG3_RSS_b";

// One pass over "received" in `scratch`, with `swap` run between its listing and its renames.
PassReport RunSwappedPass(const ScratchDirectory& scratch, RenameAtFunction renameNoReplace,
                          const std::function<void()>& swap) {
  PosixFileSystem real({renameNoReplace});
  ListingHookFileSystem fileSystem(real, [&](const std::vector<FoundEntry>&) { swap(); });
  return RunRenamePass(fileSystem, scratch.Path("received"), "MSG2", "MSG3", FixedTime, "C");
}

struct Flag {
  const char* name;
  RenameAtFunction renameNoReplace;
};
const Flag kFlags[] = {{"no-replace flag", ::renameat2}, {"flag refused", &RefuseFlag<EINVAL>}};

TEST(RenameFaultTest, PathReplacedByALinkToAnotherDirectory) {
  for (const Flag& flag : kFlags) {
    SCOPED_TRACE(flag.name);
    const ScratchDirectory scratch;
    ASSERT_EQ(mkdir(scratch.Path("received").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(scratch.Path("other").c_str(), 0755), 0);
    for (const std::string& name : {kA, kB}) {
      scratch.WriteFile("received/" + name, "received " + name);
      scratch.WriteFile("other/" + name, "other " + name);
    }

    const PassReport report = RunSwappedPass(scratch, flag.renameNoReplace, [&] {
      ASSERT_EQ(rename(scratch.Path("received").c_str(), scratch.Path("moved").c_str()), 0);
      ASSERT_EQ(symlink("other", scratch.Path("received").c_str()), 0);
    });

    EXPECT_EQ(report.renamed, 2);
    EXPECT_EQ(scratch.ReadFile("moved/" + kNewA), "received " + kA);
    EXPECT_EQ(scratch.ReadFile("moved/" + kNewB), "received " + kB);
    EXPECT_FALSE(scratch.Exists("moved/" + kA));
    for (const std::string& name : {kA, kB}) {
      EXPECT_EQ(scratch.ReadFile("other/" + name), "other " + name);
    }
    EXPECT_FALSE(scratch.Exists("other/" + kNewA));
    EXPECT_FALSE(scratch.Exists("other/" + kNewB));
  }
}

TEST(RenameFaultTest, DirectoryRemovedIsAnErrorForEachEntry) {
  for (const Flag& flag : kFlags) {
    SCOPED_TRACE(flag.name);
    const ScratchDirectory scratch;
    ASSERT_EQ(mkdir(scratch.Path("received").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(scratch.Path("kept").c_str(), 0755), 0);
    for (const std::string& name : {kA, kB}) scratch.WriteFile("received/" + name, name);

    const PassReport report = RunSwappedPass(scratch, flag.renameNoReplace, [&] {
      for (const std::string& name : {kA, kB}) {
        ASSERT_EQ(
            rename(scratch.Path("received/" + name).c_str(), scratch.Path("kept/" + name).c_str()),
            0);
      }
      ASSERT_EQ(rmdir(scratch.Path("received").c_str()), 0);
    });

    const std::string removed = ": the directory was removed";
    EXPECT_EQ(LinesOf(report),
              (std::vector<std::string>{"Error with: " + kA + " => " + kNewA + removed,
                                        "Error with: " + kB + " => " + kNewB + removed}));
    EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:07 UTC - error");
    for (const std::string& name : {kA, kB}) EXPECT_EQ(scratch.ReadFile("kept/" + name), name);
    EXPECT_FALSE(scratch.Exists("received"));
  }
}

// What another program makes on a name as soon as it is free, and how it takes that back: false
// when what it finds there is no longer what it made.
struct OtherEntry {
  const char* kind;
  bool (*make)(const std::string& path);
  bool (*takeBack)(const std::string& path);
};
const OtherEntry kOtherEntries[] = {
    {"directory", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; },
     [](const std::string& path) { return rmdir(path.c_str()) == 0; }},
    {"file",
     [](const std::string& path) {
       const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
       if (fd < 0) return false;
       const bool written = write(fd, "theirs", 6) == 6;
       close(fd);
       return written;
     },
     [](const std::string& path) {
       return FileBytes(path) == "theirs" && unlink(path.c_str()) == 0;
     }},
};

// Without the no-replace flag a file is moved by a hard link and a directory, which cannot be
// linked, by a plain rename, which replaces an empty directory. What another program makes on
// the new name meanwhile must survive.
TEST(RenameFaultTest, FlagAndLinksRefusedNeverReplaceAnEntryMadeOnTheNewName) {
  for (const OtherEntry& entry : kOtherEntries) {
    SCOPED_TRACE(entry.kind);
    const ScratchDirectory scratch;
    const bool directoryKind = entry.kind == std::string("directory");
    if (directoryKind) {
      ASSERT_EQ(mkdir(scratch.Path("a").c_str(), 0755), 0);
    }
    const std::string ours = directoryKind ? "/inside" : "";
    scratch.WriteFile("a" + ours, "ours");
    const std::string other = scratch.Path("b");
    std::atomic<bool> done = false, made = false;
    std::thread maker([&] {
      while (!done) {
        if (!made && entry.make(other)) made = true;
      }
    });
    const std::unique_ptr<Directory> directory =
        PosixFileSystem({&RefuseFlag<EINVAL>, directoryKind ? &RefuseLinks<EPERM> : ::linkat})
            .OpenDirectory(scratch.Root());
    // Checking that the name is free before a plain rename loses this race within a few dozen
    // rounds. The time limit keeps a disk on which each removal costs milliseconds from making a
    // long test of it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int moves = 0, rounds = 0;
    bool lost = false;
    while (!lost && std::chrono::steady_clock::now() < end) {
      if (made) {
        lost = !entry.takeBack(other);
        made = false;
        ++rounds;
        continue;
      }
      moves += directory->Rename("a", "b").kind == RenameOutcome::Kind::kRenamed;
      moves += directory->Rename("b", "a").kind == RenameOutcome::Kind::kRenamed;
    }
    done = true;
    maker.join();

    EXPECT_FALSE(lost) << "after " << rounds << " rounds, " << moves << " moves";
    EXPECT_GT(rounds, 0);
    EXPECT_EQ(scratch.ReadFile((scratch.Exists("a" + ours) ? "a" : "b") + ours), "ours");
  }
}

}  // namespace
}  // namespace swaptide
