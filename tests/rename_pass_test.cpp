// One whole pass on real temporary directories.
#include "rename/rename_pass.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "rename/file_system_posix.h"
#include "tests/support/pass_inputs.h"
#include "tests/support/pass_lines.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

using Lines = std::vector<std::string>;

// Runs whole rename passes through the POSIX file system on a scratch directory and compares the
// report's lines, title and counters with what the directory holds afterwards. A test plants
// entries, mostly with chosen modification times, runs the pass, then reads names and contents
// back. FixedTime and "C" go into every pass, so a title can be compared as a whole string
// starting with this stamp. The helpers build their paths from root_, which some tests that loop
// over cases point at a fresh directory in each round.
const std::string kStamp = "Swaptide  Mar-05 08:15:07";
constexpr std::time_t kOldest = 1709626000;  // an even second: the start of a two-second slot

class RenamePassTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  void WriteFile(const std::string& name, std::time_t mtime, const std::string& content = "x") {
    // The stream is a temporary, so it is flushed and closed before SetMtime runs; a later flush
    // would move the modification time away from the one asked for.
    std::ofstream(Path(name), std::ios::binary) << content;
    SetMtime(name, mtime);
  }
  // Sets access and modification time alike, on the entry itself when it is a link. A failed
  // assertion here only leaves this helper: the test is marked failed but runs on.
  void SetMtime(const std::string& name, std::time_t mtime) {
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
  }
  std::string ReadFile(const std::string& name) const { return FileBytes(Path(name)); }
  // The directory's names as the kernel has them, byte for byte, sorted.
  std::vector<std::string> Names() const {
    const std::set<std::string> names = swaptide::Names(root_);
    return {names.begin(), names.end()};
  }
  const std::string& Root() const { return root_; }
  PassReport Run(const std::string& from = "MSG2", const std::string& to = "MSG3") {
    return Run(Root(), from, to);
  }
  PassReport Run(const std::string& source, const std::string& from, const std::string& to) {
    return RunRenamePass(fileSystem_, source, from, to, FixedTime, "C");
  }

  // Declared ahead of root_, whose initializer reads it: members are initialized in declaration
  // order.
  const ScratchDirectory scratch_;
  std::string root_ = scratch_.Root();
  PosixFileSystem fileSystem_;
};

TEST_F(RenamePassTest, RenamesOldestFirstAndReportsTheCount) {
  for (const std::string suffix : {"", "/"}) {
    SCOPED_TRACE(suffix);
    const ScratchDirectory scratch;
    root_ = scratch.Root();
    // Written in an order that is neither by time nor by name. The times put b first (+0),
    // c-MSG2.bin next (+4) and a last (+8). In c-MSG2.bin the text is replaced a third time, after
    // the two places in the shared start.
    WriteFile(Received("MSG2", "c-MSG2.bin"), kOldest + 4, "c");
    WriteFile(Received("MSG2", "a"), kOldest + 8, "a");
    WriteFile(Received("MSG2", "b"), kOldest, "b");
    WriteFile(Received("MSG1", "a"), kOldest);
    WriteFile("unrelated-MSG2", kOldest);

    const PassReport report = Run(Root() + suffix, "MSG2", "MSG3");

    EXPECT_EQ(LinesOf(report),
              Lines({"H-000-MSG2__-MSG2_RSS_b => H-000-MSG3__-MSG3_RSS_b",
                     "H-000-MSG2__-MSG2_RSS_c-MSG2.bin => H-000-MSG3__-MSG3_RSS_c-MSG3.bin",
                     "H-000-MSG2__-MSG2_RSS_a => H-000-MSG3__-MSG3_RSS_a"}));
    EXPECT_EQ(report.title, kStamp + " UTC - 3 files renamed");
    EXPECT_EQ(report.renamed, 3);
    EXPECT_FALSE(report.foundNothing);
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           Received("MSG1", "a"), Received("MSG3", "a"), Received("MSG3", "b"),
                           Received("MSG3", "c-MSG3.bin"), "unrelated-MSG2"}));
    EXPECT_EQ(ReadFile(Received("MSG3", "a")), "a");
  }
}

TEST_F(RenamePassTest, OneFileIsStillFiles) {
  WriteFile(Received("MSG4", "x"), kOldest);
  const PassReport report = Run("MSG4", "MSG1");
  EXPECT_EQ(report.title, kStamp + " UTC - 1 files renamed");
  EXPECT_EQ(LinesOf(report), Lines{"H-000-MSG4__-MSG4_RSS_x => H-000-MSG1__-MSG1_RSS_x"});
}

TEST_F(RenamePassTest, NothingToRenameReportsNoFilesFound) {
  WriteFile(Received("MSG1", "a"), kOldest);
  // Stops one underscore short of the start that received names share, so it is no match.
  WriteFile("H-000-MSG2__-MSG2_RSS", kOldest);
  ASSERT_EQ(mkdir(Path("empty").c_str(), 0755), 0);
  // No source, a directory without a match and one without any entry give the same report; none of
  // them counts as unreadable.
  for (const std::string& source : {std::string(), Root(), Path("empty")}) {
    const PassReport report = Run(source, "MSG2", "MSG3");
    EXPECT_EQ(LinesOf(report), Lines{"No files found"}) << source;
    EXPECT_EQ(report.title, kStamp + " UTC - no files found");
    EXPECT_EQ(report.renamed, 0);
    EXPECT_TRUE(report.foundNothing);
    EXPECT_FALSE(report.unreadable);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"H-000-MSG1__-MSG1_RSS_a", "H-000-MSG2__-MSG2_RSS",
                                               "empty"}));
}

// Each entry's line is told as soon as its rename has been tried, with the next one still
// waiting, so that a pass killed midway can have left a record of what it did.
TEST_F(RenamePassTest, EachLineIsToldAsItsRenameIsDone) {
  WriteFile(Received("MSG2", "a"), kOldest);
  WriteFile(Received("MSG2", "b"), kOldest + 2);
  WriteFile(Received("MSG3", "b"), kOldest);  // takes b's new name
  WriteFile(Received("MSG2", "c"), kOldest + 4);
  struct Heard {
    std::string line;
    std::vector<std::string> names;  // the directory at that moment
  };
  std::vector<Heard> heard;
  const PassReport report = RunRenamePass(fileSystem_, Root(), "MSG2", "MSG3", FixedTime, "C",
                                          [&](std::string_view line) {
                                            // The directory is read inside the callback, so the
                                            // copy shows it after this entry's rename and before
                                            // the next one's.
                                            heard.push_back({std::string(line), Names()});
                                          });

  // One listing per line told. The first two are equal because b's rename is refused and changes
  // nothing; c still has its MSG2 name in both and gets the new one only in the third.
  const std::vector<std::string> expected[] = {
      {Received("MSG2", "b"), Received("MSG2", "c"), Received("MSG3", "a"), Received("MSG3", "b")},
      {Received("MSG2", "b"), Received("MSG2", "c"), Received("MSG3", "a"), Received("MSG3", "b")},
      {Received("MSG2", "b"), Received("MSG3", "a"), Received("MSG3", "b"), Received("MSG3", "c")},
  };
  ASSERT_EQ(heard.size(), 3u);
  Lines lines;
  for (std::size_t i = 0; i < heard.size(); ++i) {
    lines.push_back(heard[i].line);
    EXPECT_EQ(heard[i].names, expected[i]) << heard[i].line;
  }
  EXPECT_EQ(lines, LinesOf(report));
  EXPECT_EQ(
      lines[1],
      "Error with: H-000-MSG2__-MSG2_RSS_b => H-000-MSG3__-MSG3_RSS_b: the new name is taken");

  // A pass with no entry's line has nothing to tell.
  const PassReport quiet =
      RunRenamePass(fileSystem_, Root(), "MSG4", "MSG1", FixedTime, "C",
                    [&](std::string_view line) { ADD_FAILURE() << "told " << line; });
  EXPECT_TRUE(quiet.foundNothing);
}

// A pass told to stop ends before its next entry, leaving the rest for a later pass; its title
// counts what it renamed, also when that is nothing.
TEST_F(RenamePassTest, APassToldToStopEndsBeforeItsNextEntry) {
  for (int i = 0; i < 3; ++i) WriteFile(Received("MSG2", std::to_string(i)), kOldest + 2 * i);
  const struct {
    int entries;  // before the stop
    Lines lines;
    const char* title;
  } cases[] = {
      {0, {}, " UTC - 0 files renamed"},
      {2,
       {"H-000-MSG2__-MSG2_RSS_0 => H-000-MSG3__-MSG3_RSS_0",
        "H-000-MSG2__-MSG2_RSS_1 => H-000-MSG3__-MSG3_RSS_1"},
       " UTC - 2 files renamed"},
  };
  // The cases run in turn on the same three files. The first stops before any rename, the second
  // takes 0 and 1, and file 2 is left for the plain pass at the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    int asked = 0;
    // True means go on. With entries = 2 the answers are true, true, false, so the question is put
    // once before each entry and once more for the stop: three times in all.
    const PassReport report = RunRenamePass(fileSystem_, Root(), "MSG2", "MSG3", FixedTime, "C", {},
                                            [&] { return asked++ < c.entries; });
    EXPECT_EQ(asked, c.entries + 1);
    EXPECT_EQ(report.renamed, c.entries);
    EXPECT_EQ(report.title, kStamp + c.title);
    EXPECT_EQ(report.text.empty() ? Lines{} : LinesOf(report), c.lines);
  }
  // What the stop left is renamed by the next pass.
  EXPECT_EQ(Run().renamed, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{Received("MSG3", "0"), Received("MSG3", "1"),
                                               Received("MSG3", "2")}));
}

// A receive share that has gone away must not look like a quiet directory.
TEST_F(RenamePassTest, ADirectoryThatCannotBeReadIsAnErrorNamingItAndTheReason) {
  WriteFile("plain", kOldest);
  // Opening a FIFO for reading normally waits for a writer, so this case also shows that the pass
  // comes back instead of hanging.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(Path("deleted").c_str(), 0755), 0);
  ASSERT_EQ(rmdir(Path("deleted").c_str()), 0);
  ASSERT_EQ(mkdir(Path("locked").c_str(), 0755), 0);
  WriteFile("locked/" + Received("MSG2", "a"), kOldest);
  ASSERT_EQ(chmod(Path("locked").c_str(), 0), 0);
  // Lets the child, running as another user, get through the root, so that the refusal comes from
  // `locked` itself.
  ASSERT_EQ(chmod(Root().c_str(), 0755), 0);
  struct Case {
    std::string source;
    std::string line;
    bool asUser;  // run without root, for whom modes do not count
  };
  // The directory appears in the message as it was given, the final slash included, except that
  // the escape byte is spelled out as the four characters \x1b.
  const Case cases[] = {
      {Path("deleted"), Path("deleted") + ": No such file or directory", false},
      {Path("deleted") + "/", Path("deleted") + "/: No such file or directory", false},
      {Path("plain"), Path("plain") + ": Not a directory", false},
      {Path("fifo"), Path("fifo") + ": Not a directory", false},
      {Path("gone\x1b"), Path("gone") + "\\x1b: No such file or directory", false},
      {Path("locked"), Path("locked") + ": Permission denied", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string expected = "Cannot read " + c.line;
    if (c.asUser) {
      // A child that is nobody: the pass's text comes back as its exit status.
      const pid_t pid = fork();
      // The identity is dropped in a child because the parent still needs its own. Test assertions
      // made there would not reach this process, and _exit runs no destructors, so the scratch
      // directory stays for the parent.
      if (pid == 0) {
        // Group before user: once the user ID is given up, the group can no longer be changed.
        // Status 2 tells a failed switch from a wrong report, which gives 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const PassReport report = Run(c.source, "MSG2", "MSG3");
        _exit(report.text == expected && report.unreadable &&
                      report.title == kStamp + " UTC - error"
                  ? 0
                  : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << expected;
      continue;
    }
    const PassReport report = Run(c.source, "MSG2", "MSG3");
    EXPECT_EQ(LinesOf(report), Lines{expected});
    EXPECT_EQ(report.title, kStamp + " UTC - error");
    EXPECT_EQ(report.renamed, 0);
    EXPECT_FALSE(report.foundNothing);
    EXPECT_TRUE(report.unreadable);
  }
  ASSERT_EQ(chmod(Path("locked").c_str(), 0755), 0);
  EXPECT_EQ(swaptide::Names(Path("locked")), std::set<std::string>{Received("MSG2", "a")});
}

TEST_F(RenamePassTest, RefusedRenameIsAnErrorAndLosesNothing) {
  struct Case {
    bool laterSuccess;
    std::string title;
  };
  // The title says error only when no entry was renamed. With b renamed after the refusal it gives
  // the count, 1, and the refusal shows in the text alone.
  for (const Case& c :
       {Case{false, kStamp + " UTC - error"}, Case{true, kStamp + " UTC - 1 files renamed"}}) {
    const ScratchDirectory scratch;
    root_ = scratch.Root();
    WriteFile(Received("MSG2", "a"), kOldest, "source");
    WriteFile(Received("MSG3", "a"), kOldest, "target");
    if (c.laterSuccess) WriteFile(Received("MSG2", "b"), kOldest + 2);

    const PassReport report = Run(Root(), "MSG2", "MSG3");

    Lines lines{
        "Error with: H-000-MSG2__-MSG2_RSS_a => H-000-MSG3__-MSG3_RSS_a: the new name is taken"};
    if (c.laterSuccess) lines.push_back("H-000-MSG2__-MSG2_RSS_b => H-000-MSG3__-MSG3_RSS_b");
    EXPECT_EQ(LinesOf(report), lines);
    EXPECT_EQ(report.title, c.title);
    EXPECT_EQ(report.renamed, c.laterSuccess ? 1 : 0);
    EXPECT_EQ(ReadFile(Received("MSG2", "a")), "source");
    EXPECT_EQ(ReadFile(Received("MSG3", "a")), "target");
  }
}

TEST_F(RenamePassTest, SameTwoSecondSlotSortsByNameIgnoringCase) {
  // With kOldest even, +0 and +1 share one slot and +2 and +3 the next. So z comes first, and
  // within the later slot the odd second does not count: A at +3 goes before C at +2. Plain byte
  // order would put C ahead of b.
  WriteFile(Received("MSG2", "b"), kOldest + 3);
  WriteFile(Received("MSG2", "C"), kOldest + 2);
  WriteFile(Received("MSG2", "A"), kOldest + 3);
  WriteFile(Received("MSG2", "z"), kOldest + 1);  // one slot older
  // Matches the shared start without regard to case, but holds no MSG2 in capitals to replace, so
  // it keeps its name in the result.
  WriteFile("h-000-msg2__-msg2_rss_B", kOldest + 2);

  const PassReport report = Run();

  Lines renamed;
  for (const std::string& line : LinesOf(report))
    renamed.push_back(line.substr(line.find(" => ") + 4));
  EXPECT_EQ(renamed,
            Lines({"H-000-MSG3__-MSG3_RSS_z", "H-000-MSG3__-MSG3_RSS_A", "H-000-MSG3__-MSG3_RSS_b",
                   "h-000-msg2__-msg2_rss_B", "H-000-MSG3__-MSG3_RSS_C"}));
}

TEST_F(RenamePassTest, RenamesDirectoriesLinksAndFifosThemselves) {
  ASSERT_EQ(mkdir(Path(Received("MSG2", "dir")).c_str(), 0755), 0);
  WriteFile(Received("MSG2", "dir") + "/" + Received("MSG2", "inner"), kOldest);
  WriteFile(Received("MSG2", "target"), kOldest + 2, "target");
  // The link's text is a bare name in the same directory; once the target is renamed it points at
  // nothing, and that text must stay as it is.
  ASSERT_EQ(symlink(Received("MSG2", "target").c_str(), Path(Received("MSG2", "link")).c_str()), 0);
  ASSERT_EQ(mkfifo(Path(Received("MSG2", "fifo")).c_str(), 0644), 0);

  const PassReport report = Run();

  EXPECT_EQ(report.renamed, 4);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{Received("MSG3", "dir"), Received("MSG3", "fifo"),
                                      Received("MSG3", "link"), Received("MSG3", "target")}));
  // Inside the directory nothing changes; the link still names its old target.
  EXPECT_EQ(ReadFile(Received("MSG3", "dir") + "/" + Received("MSG2", "inner")), "x");
  // readlink adds no terminating zero; the zeroed buffer and the size less one supply it.
  char target[64] = {};
  ASSERT_GT(readlink(Path(Received("MSG3", "link")).c_str(), target, sizeof(target) - 1), 0);
  EXPECT_EQ(target, Received("MSG2", "target"));
}

TEST_F(RenamePassTest, NameThatKeepsItsFromTextIsRenamedOntoItselfAndCounted) {
  struct Case {
    const char* name;
    std::string to;
  };
  // Two ways to end with an unchanged name: the lower-case one matches but has no MSG2 to replace,
  // the other has MSG2 replaced by itself. Neither may be refused as taken, though the name
  // exists.
  for (const Case& c :
       {Case{"h-000-msg2__-msg2_rss_lower", "MSG3"}, Case{"H-000-MSG2__-MSG2_RSS_same", "MSG2"}}) {
    const ScratchDirectory scratch;
    root_ = scratch.Root();
    WriteFile(c.name, kOldest);
    const PassReport report = Run(Root(), "MSG2", c.to);
    EXPECT_EQ(LinesOf(report), Lines{std::string(c.name) + " => " + c.name});
    EXPECT_EQ(report.title, kStamp + " UTC - 1 files renamed");
    EXPECT_EQ(Names(), std::vector<std::string>{c.name});
  }
}

TEST_F(RenamePassTest, ByteNamesAreRenamedExactlyAndLoggedOnOneLineEach) {
  // Neither \xff nor \xfe can occur in valid UTF-8, so each shows as one U+FFFD in the log, while
  // the name on disk keeps both bytes.
  WriteFile(Received("MSG2", "\xff\xfe.bin"), kOldest, "latin");
  WriteFile(Received("MSG2", "two\nlines\x1b"), kOldest + 2, "newline");

  const PassReport report = Run();

  EXPECT_EQ(
      LinesOf(report),
      Lines({"H-000-MSG2__-MSG2_RSS_\uFFFD\uFFFD.bin => H-000-MSG3__-MSG3_RSS_\uFFFD\uFFFD.bin",
             "H-000-MSG2__-MSG2_RSS_two\\nlines\\x1b => H-000-MSG3__-MSG3_RSS_two\\nlines\\x1b"}));
  EXPECT_EQ(ReadFile(Received("MSG3", "\xff\xfe.bin")), "latin");
  EXPECT_EQ(ReadFile(Received("MSG3", "two\nlines\x1b")), "newline");
  EXPECT_EQ(Names(), (std::vector<std::string>{Received("MSG3", "two\nlines\x1b"),
                                               Received("MSG3", "\xff\xfe.bin")}));
}

// The in-memory file system, for what a real directory cannot do on demand.
}  // namespace
}  // namespace swaptide
