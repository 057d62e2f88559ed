// The Linux directory search and rename, on real temporary directories.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ctime>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "rename/file_system_posix.h"
#include "tests/support/file_system_contract.h"
#include "tests/support/refusing_calls.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

// Runs PosixFileSystem against real entries in scratch directories, first through the shared
// contract, then through tests of searching and renaming. A Directory is opened, asked to list or
// rename, and the result is checked on disk by names and contents. The rename tests hand
// substitute system calls to PosixFileSystem, so one machine can act as a file system that refuses
// the no-replace flag or hard links, or as another program stepping in between two calls. Some
// helpers and tests change process-wide state, such as TZ, the effective user or gRefusing, and
// put it back afterwards.
constexpr char kPrefix[] = "H-000-MSG2__-MSG2_RSS_";

// Takes the place of renameat2 and answers as if the new name were taken, so a rename that
// succeeds with it cannot have relied on that call.
int AlwaysExists(int, const char*, int, const char*, unsigned int) {
  errno = EEXIST;
  return -1;
}

// The calls of the rename made by the rig's first copy count; before the one the contract names,
// the second copy's rename runs, with the same file system's answers.
struct Injection {
  int step = -1;
  int calls = 0;
  std::function<void()> between;
  bool ran = false;

  void BeforeCall() {
    if (calls++ == step && between) {
      ran = true;
      std::exchange(between, nullptr)();
    }
  }
} gInjection;

template <RenameAtFunction renameAt>
int InjectedRenameAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                     unsigned int flags) {
  gInjection.BeforeCall();
  return renameAt(oldDirFd, oldName, newDirFd, newName, flags);
}
template <LinkAtFunction linkAt>
int InjectedLinkAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                   int flags) {
  gInjection.BeforeCall();
  return linkAt(oldDirFd, oldName, newDirFd, newName, flags);
}
int InjectedUnlinkAt(int dirFd, const char* name, int flags) {
  gInjection.BeforeCall();
  return ::unlinkat(dirFd, name, flags);
}
template <StatAtFunction statAt>
int InjectedStatAt(int dirFd, const char* name, struct stat* status, int flags) {
  gInjection.BeforeCall();
  return statAt(dirFd, name, status, flags);
}

// As sshfs numbers entries: by name, each with one link, so that a file's two names look like two
// files.
int NumberedByName(int dirFd, const char* name, struct stat* status, int flags) {
  if (::fstatat(dirFd, name, status, flags) != 0) return -1;
  status->st_ino = ino_t(std::hash<std::string_view>()(name));
  status->st_nlink = 1;
  return 0;
}

int OnFuse(int fd, struct statfs* fileSystem) {
  if (::fstatfs(fd, fileSystem) != 0) return -1;
  fileSystem->f_type = 0x65735546;
  return 0;
}

// What a file system offers a rename: the no-replace flag; hard links without it (NTFS; an SFTP
// share, which numbers names apart); neither (exFAT, an SMB share).
template <RenameAtFunction renameAt, LinkAtFunction linkAt, StatAtFunction statAt = ::fstatat,
          StatFsFunction statFs = ::fstatfs>
struct Offering {
  static RenameCalls Plain() { return {renameAt, linkAt, ::unlinkat, statAt, ::time, statFs}; }
  static RenameCalls Injected() {
    return {&InjectedRenameAt<renameAt>, &InjectedLinkAt<linkAt>, &InjectedUnlinkAt,
            &InjectedStatAt<statAt>, ::time, statFs};
  }
};
using TheFlag = Offering<::renameat2, ::linkat>;
using LinksOnly = Offering<&RefuseFlag<EINVAL>, ::linkat>;
using LinksNumberedByName = Offering<&RefuseFlag<EINVAL>, ::linkat, &NumberedByName, &OnFuse>;
using Neither = Offering<&RefuseFlag<EINVAL>, &RefuseLinks<EPERM>>;

// A scratch directory; its other kinds of entry are links and a FIFO; root gives up its rights
// for the unreadable directory, as nobody.
template <typename Offered>
struct PosixFileSystemRig {
  PosixFileSystemRig() { chmod(root.c_str(), 0755); }
  ~PosixFileSystemRig() {
    gInjection = {};  // what never came to run holds the test's references
    for (const int fd : writers) close(fd);
  }

  FileSystem& Files() { return files; }
  FileSystem& SecondCopy() { return secondCopy; }
  void Before(int step, std::function<void()> between) {
    gInjection = {step, 0, std::move(between), false};
  }
  bool Ran() const { return gInjection.ran; }
  std::string Path(const std::string& name) const { return scratch.Path(name); }
  // Each file's bytes its own: where names are numbered apart, as on sshfs, the same bytes under
  // two names are taken for one file under both.
  void MakeFile(const std::string& name) { scratch.WriteFile(name, name); }
  void MakeDirectory(const std::string& name) {
    ASSERT_EQ(mkdir(Path(name).c_str(), 0755), 0) << name;
  }
  std::vector<std::string> MakeOtherKinds(const std::string& prefix) {
    MakeDirectory("elsewhere");
    EXPECT_EQ(symlink("elsewhere", Path(prefix + "link").c_str()), 0);
    EXPECT_EQ(symlink("missing", Path(prefix + "dangling").c_str()), 0);
    EXPECT_EQ(mkfifo(Path(prefix + "fifo").c_str(), 0644), 0);
    return {prefix + "link", prefix + "dangling", prefix + "fifo"};
  }
  void Remove(const std::string& name) { RemoveTree(Path(name)); }
  void HoldForWriting(const std::string& name) {
    writers.push_back(open(Path(name).c_str(), O_WRONLY | O_CLOEXEC));
    EXPECT_GE(writers.back(), 0) << name;
  }
  std::set<std::string> Names() const { return swaptide::Names(root); }
  bool WhileUnreadable(const std::string& name, const std::function<void()>& check) {
    EXPECT_EQ(chmod(Path(name).c_str(), 0), 0);
    const bool asNobody = geteuid() == 0;
    if (asNobody && seteuid(65534) != 0) return false;
    check();
    if (asNobody) {
      EXPECT_EQ(seteuid(0), 0);
    }
    chmod(Path(name).c_str(), 0755);
    return true;
  }

  const ScratchDirectory scratch;
  const std::string root = scratch.Root();
  PosixFileSystem files{Offered::Injected()};
  PosixFileSystem secondCopy{Offered::Plain()};
  std::vector<int> writers;
};

using Rigs = ::testing::Types<PosixFileSystemRig<TheFlag>, PosixFileSystemRig<LinksOnly>,
                              PosixFileSystemRig<LinksNumberedByName>, PosixFileSystemRig<Neither>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileSystemContract, Rigs);

class PosixFileSystemTest : public ::testing::Test, protected ScratchDirectory {
 protected:
  void SetMtime(const std::string& name, std::time_t seconds, long nanoseconds = 0) const {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    // AT_SYMLINK_NOFOLLOW puts the time on a link itself; without it a link's target would be
    // changed instead.
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
  }
  std::vector<FoundEntry> List(const std::string& path) {
    std::vector<FoundEntry> list;
    // The temporary PosixFileSystem is gone at the end of this statement, so the Directory has to
    // work without the object that opened it.
    std::unique_ptr<Directory> directory = PosixFileSystem().OpenDirectory(path);
    EXPECT_NE(directory, nullptr) << path;
    if (directory) directory->ListMatching(kPrefix, list);
    return list;
  }
};

TEST_F(PosixFileSystemTest, OpensOnlyAnExistingDirectoryAndSaysWhyNot) {
  WriteFile("plain", "x");
  PosixFileSystem fileSystem;
  // An empty path gives null and no exception, unlike the paths below, which throw a
  // DirectoryError with the system's reason.
  EXPECT_EQ(fileSystem.OpenDirectory(""), nullptr);
  const std::pair<std::string, std::string> refused[] = {
      {Path("missing"), "No such file or directory"},
      {Path("plain"), "Not a directory"},
      {Path("plain/"), "Not a directory"},
  };
  for (const auto& [path, reason] : refused) {
    try {
      fileSystem.OpenDirectory(path);
      // Reached only if nothing was thrown; otherwise a path that opened, or gave null, would pass
      // unnoticed.
      ADD_FAILURE() << path << " opened";
    } catch (const DirectoryError& error) {
      EXPECT_EQ(error.what(), reason) << path;
    }
  }
}

TEST_F(PosixFileSystemTest, ListsEveryKindOfMatchingEntryWithoutFollowingLinks) {
  // Beyond the kinds of entry, the last three names cover a prefix in lower case, the bare prefix
  // with nothing after it, and bytes that are not valid UTF-8 followed by a newline.
  const std::string matching[] = {
      std::string(kPrefix) + "file",   std::string(kPrefix) + "dir",
      std::string(kPrefix) + "link",   std::string(kPrefix) + "dangling",
      std::string(kPrefix) + "fifo",   std::string(kPrefix) + "sock",
      "h-000-msg2__-msg2_rss_lower",   std::string(kPrefix),
      std::string(kPrefix) + "\xff\n",
  };
  WriteFile(matching[0], "x");
  ASSERT_EQ(mkdir(Path(matching[1]).c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
  // Matches by name but lies one level down; it would turn up in the result if the search went
  // into directories or through the link.
  WriteFile("elsewhere/" + std::string(kPrefix) + "inside", "x");
  ASSERT_EQ(symlink("elsewhere", Path(matching[2]).c_str()), 0);
  ASSERT_EQ(symlink("missing", Path(matching[3]).c_str()), 0);
  ASSERT_EQ(mkfifo(Path(matching[4]).c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sockPath = Path(matching[5]);
  // sun_path is a short fixed array. Strictly less leaves room for the terminating zero, which the
  // value-initialized address already holds.
  ASSERT_LT(sockPath.size(), sizeof(address.sun_path));
  sockPath.copy(address.sun_path, sockPath.size());
  // It is bind that creates the socket's entry, and the entry outlives the descriptor closed next.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(sock);
  WriteFile(matching[6], "x");
  WriteFile(matching[7], "x");
  WriteFile(matching[8], "x");
  // Near misses: another digit, the last underscore missing, and one character or a dot in front
  // of the prefix.
  for (const char* other : {"H-000-MSG1__-MSG1_RSS_file", "H-000-MSG2__-MSG2_RSS",
                            "xH-000-MSG2__-MSG2_RSS_", ".H-000-MSG2__-MSG2_RSS_"}) {
    WriteFile(other, "x");
  }
  // The link's own time differs from its target's, so a followed link would show the target's.
  SetMtime("elsewhere", 1000000000);
  // Gives the plain file the same time as the link's target, so its key is the one a followed link
  // would show. The times are set after all the writing, since adding an entry to a directory
  // changes its mtime.
  SetMtime(matching[0], 1000000000);
  SetMtime(matching[2], 1700000000);

  std::vector<std::string> names;
  std::map<std::string, std::int32_t> keys;
  for (const FoundEntry& entry : List(Root())) {
    names.push_back(entry.name);
    keys[entry.name] = entry.timeKey;
  }
  // A directory is read in no promised order, so both sides are sorted. A vector, unlike a set,
  // would also show an entry listed twice.
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected(std::begin(matching), std::end(matching));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_NE(keys[matching[2]], keys[matching[0]]);
}

TEST_F(PosixFileSystemTest, TrailingSlashGivesTheSameSearch) {
  WriteFile(std::string(kPrefix) + "a", "x");
  WriteFile(std::string(kPrefix) + "b", "x");
  const std::vector<FoundEntry> plain = List(Root());
  const std::vector<FoundEntry> slashed = List(Root() + "/");
  // Both sizes must be known before the loop below indexes the two lists side by side.
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_EQ(slashed.size(), 2u);
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].name, slashed[i].name);
}

// Sets the process's time zone for one scope and restores it on leaving, also when an ASSERT
// returns early. An empty saved_ means TZ was unset, which is restored as unset and not as an
// empty value.
class FixedZone {
 public:
  explicit FixedZone(const char* zone) {
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~FixedZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(PosixFileSystemTest, TimeKeyIsTheMtimeInLocalTimeDosPacked) {
  // POSIX writes the offset with the sign reversed, so -5:30 means 5:30 ahead of UTC. The sample
  // time then crosses midnight and the end of a month: 20:00:01 on 31 January becomes 01:30:01 on
  // 1 February.
  const FixedZone zone("<+0530>-5:30");
  WriteFile(std::string(kPrefix) + "a", "x");
  SetMtime(std::string(kPrefix) + "a", 1706731201, 999999999);  // 2024-01-31 20:00:01.999 UTC
  const std::vector<FoundEntry> list = List(Root());
  ASSERT_EQ(list.size(), 1u);
  // The high half 0x5841 packs year 44 after 1980, month 2, day 1; the low half 0x0bc0 packs hour
  // 1, minute 30 and 0 two-second units. Second 1.999 is cut to 0, where rounding up would give
  // unit 1.
  EXPECT_EQ(list[0].timeKey, 0x58410bc0);  // 2024-02-01 01:30:00 local
}

// What a file system offers a rename: the no-replace flag, hard links, or neither.
struct Offer {
  const char* name;
  RenameAtFunction renameAt;
  LinkAtFunction linkAt;
};
void PrintTo(const Offer& offer, std::ostream* out) { *out << offer.name; }

// Every rename runs with RENAME_NOREPLACE, with hard links where the file system refuses the
// flag, and with a claimed name where it refuses both, for each error that says so.
class PosixRenameTest : public PosixFileSystemTest,
                        public ::testing::WithParamInterface<Offer> {
 protected:
  std::unique_ptr<Directory> Open(const std::string& path) {
    return PosixFileSystem({GetParam().renameAt, GetParam().linkAt}).OpenDirectory(path);
  }
  RenameOutcome::Kind Rename(const std::string& from, const std::string& to) {
    return Open(Root())->Rename(from, to).kind;
  }
};

INSTANTIATE_TEST_SUITE_P(
    PosixRenameCalls, PosixRenameTest,
    ::testing::Values(
        Offer{"NoReplace", ::renameat2, ::linkat},
        Offer{"FlagEinvalLinks", &RefuseFlag<EINVAL>, ::linkat},
        Offer{"FlagEnosysLinks", &RefuseFlag<ENOSYS>, ::linkat},
        Offer{"FlagEopnotsuppLinks", &RefuseFlag<EOPNOTSUPP>, ::linkat},
        Offer{"ClaimLinksEperm", &RefuseFlag<EINVAL>, &RefuseLinks<EPERM>},
        Offer{"ClaimLinksEopnotsupp", &RefuseFlag<EINVAL>, &RefuseLinks<EOPNOTSUPP>},
        Offer{"ClaimLinksEmlink", &RefuseFlag<ENOSYS>, &RefuseLinks<EMLINK>},
        Offer{"ClaimLinksEnosys", &RefuseFlag<EOPNOTSUPP>, &RefuseLinks<ENOSYS>}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PosixRenameTest, MovesEveryKindOfEntry) {
  WriteFile("file", "content");
  // Linux does not hard-link directories, so this entry cannot be moved by a link even in the rows
  // where links work.
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  WriteFile("dir/inner", "inner");
  // Points to a name that exists only after the first rename. The rename must carry the link's
  // text over unchanged, which readlink checks below.
  ASSERT_EQ(symlink("file2", Path("link").c_str()), 0);
  ASSERT_EQ(symlink("missing", Path("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);

  for (const char* name : {"file", "dir", "link", "dangling", "fifo"}) {
    EXPECT_EQ(Rename(name, std::string(name) + "2"), RenameOutcome::Kind::kRenamed) << name;
    EXPECT_FALSE(Exists(name)) << name;
    EXPECT_TRUE(Exists(std::string(name) + "2")) << name;
  }
  EXPECT_EQ(ReadFile("file2"), "content");
  EXPECT_EQ(ReadFile("dir2/inner"), "inner");
  // readlink adds no terminator; the zeroed buffer and the size less one provide it.
  char target[16] = {};
  ASSERT_GT(readlink(Path("link2").c_str(), target, sizeof(target) - 1), 0);
  EXPECT_STREQ(target, "file2");
  struct stat status;
  ASSERT_EQ(lstat(Path("fifo2").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  // The full set also shows that no old name, claim or second link was left behind.
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"file2", "dir2", "link2", "dangling2", "fifo2"}));
}

TEST_P(PosixRenameTest, NeverReplacesAnExistingEntry) {
  WriteFile("old", "old content");
  WriteFile("new", "new content");
  ASSERT_EQ(mkdir(Path("olddir").c_str(), 0755), 0);
  WriteFile("olddir/inner", "inner");
  ASSERT_EQ(mkdir(Path("emptydir").c_str(), 0755), 0);  // a plain rename would replace it
  ASSERT_EQ(symlink("old", Path("oldlink").c_str()), 0);

  struct Case {
    const char* from;
    const char* to;
  };
  // A plain rename would carry out old => new, olddir => emptydir, oldlink => new and old =>
  // oldlink. The other two pairs mix a file and a directory, which it refuses by itself; they must
  // give the same kRefused.
  for (const Case& c : {
           Case{"old", "new"},
           Case{"old", "emptydir"},
           Case{"olddir", "emptydir"},
           Case{"olddir", "new"},
           Case{"oldlink", "new"},
           Case{"old", "oldlink"},
       }) {
    EXPECT_EQ(Rename(c.from, c.to), RenameOutcome::Kind::kRefused) << c.from << " => " << c.to;
  }
  // A missing source is told apart from a taken name, and the set below shows that "other" was not
  // left behind as a claim.
  EXPECT_EQ(Rename("gone", "other"), RenameOutcome::Kind::kGone);
  EXPECT_EQ(ReadFile("old"), "old content");
  EXPECT_EQ(ReadFile("new"), "new content");
  EXPECT_EQ(ReadFile("olddir/inner"), "inner");
  EXPECT_EQ(ReadFile("oldlink"), "old content");
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"old", "new", "olddir", "emptydir", "oldlink"}));
  EXPECT_EQ(Names(Path("emptydir")), std::set<std::string>());
}

TEST_P(PosixRenameTest, StaysInTheDirectoryOpenedEvenWhenItsPathMoves) {
  ASSERT_EQ(mkdir(Path("received").c_str(), 0755), 0);
  WriteFile("received/a", "content");
  // Opened before the path moves, so a rename that looked the path up again would reach the
  // impostor made below.
  std::unique_ptr<Directory> directory = Open(Path("received"));
  ASSERT_NE(directory, nullptr);
  ASSERT_EQ(rename(Path("received").c_str(), Path("moved").c_str()), 0);
  ASSERT_EQ(mkdir(Path("received").c_str(), 0755), 0);
  WriteFile("received/a", "impostor");

  EXPECT_EQ(directory->Rename("a", "b").kind, RenameOutcome::Kind::kRenamed);
  EXPECT_EQ(ReadFile("moved/b"), "content");
  EXPECT_EQ(ReadFile("received/a"), "impostor");
  EXPECT_FALSE(Exists("received/b"));
}

// What another program does to a claimed name before the rename onto it fails.
enum class Meddling { kNone, kWritesIntoIt, kReplacesIt };

// Replaces renameat2: it refuses the flagged call, then plays the other program on the claimed
// name when the unflagged call arrives, and fails that one with EACCES.
template <Meddling meddling>
int RenameOntoClaimFails(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                         unsigned int flags) {
  if (flags & RENAME_NOREPLACE)
    return RefuseFlag<EINVAL>(oldDirFd, oldName, newDirFd, newName, flags);
  struct stat claim;
  // The claim may be a file or a directory, and the meddling has to suit it.
  const bool directory = fstatat(newDirFd, newName, &claim, 0) == 0 && S_ISDIR(claim.st_mode);
  if (meddling == Meddling::kWritesIntoIt) {
    // A directory claim gets a file inside it; a file claim is written to directly.
    const std::string written = directory ? std::string(newName) + "/written" : newName;
    const int fd = openat(newDirFd, written.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_EQ(write(fd, "theirs", 6), 6);
    close(fd);
  } else if (meddling == Meddling::kReplacesIt) {
    if (directory) {
      EXPECT_EQ(mkdirat(newDirFd, "theirs", 0755), 0);
    } else {
      close(openat(newDirFd, "theirs", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    }
    // Puts a different but equally empty entry in the claim's place, so emptiness alone cannot
    // tell it from the one that was made.
    EXPECT_EQ(renameat(newDirFd, "theirs", newDirFd, newName), 0);
  }
  // Set last, since the calls above may change errno.
  errno = EACCES;
  return -1;
}

TEST_F(PosixFileSystemTest, FailedRenameRemovesTheClaimOnlyWhileItIsTheEmptyOneMade) {
  WriteFile("file", "content");
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  WriteFile("dir/inner", "inner");
  struct Case {
    const char* to;
    RenameAtFunction renameAt;
  };
  for (const Case& c : {Case{"untouched", &RenameOntoClaimFails<Meddling::kNone>},
                        Case{"written", &RenameOntoClaimFails<Meddling::kWritesIntoIt>},
                        Case{"replaced", &RenameOntoClaimFails<Meddling::kReplacesIt>}}) {
    const std::unique_ptr<Directory> directory =
        PosixFileSystem({c.renameAt, &RefuseLinks<EPERM>}).OpenDirectory(Root());
    EXPECT_EQ(directory->Rename("file", std::string("file ") + c.to).kind,
              RenameOutcome::Kind::kRefused)
        << c.to;
    EXPECT_EQ(directory->Rename("dir", std::string("dir ") + c.to).kind,
              RenameOutcome::Kind::kRefused)
        << c.to;
  }

  EXPECT_EQ(Names(Root()), (std::set<std::string>{"file", "dir", "file written", "dir written",
                                                  "file replaced", "dir replaced"}));
  EXPECT_EQ(ReadFile("file"), "content");
  EXPECT_EQ(ReadFile("dir/inner"), "inner");
  EXPECT_EQ(ReadFile("file written"), "theirs");
  EXPECT_EQ(ReadFile("dir written/written"), "theirs");
}

// Another program takes the source once the new name is claimed: the rename onto the claim finds
// it gone.
int SourceTakenBeforeTheRename(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                               unsigned int flags) {
  // Refusing the flagged call leaves the source alone until the later, unflagged one.
  if (flags & RENAME_NOREPLACE) {
    return RefuseFlag<EINVAL>(oldDirFd, oldName, newDirFd, newName, flags);
  }
  EXPECT_EQ(renameat(oldDirFd, oldName, oldDirFd, "taken"), 0);
  // The real call now fails by itself, because the old name no longer exists.
  return ::renameat2(oldDirFd, oldName, newDirFd, newName, flags);
}

TEST_F(PosixFileSystemTest, ASourceTakenWhileItsNameIsClaimedIsGoneAndTheClaimCleared) {
  WriteFile("file", "content");
  const std::unique_ptr<Directory> directory =
      PosixFileSystem({&SourceTakenBeforeTheRename, &RefuseLinks<EPERM>}).OpenDirectory(Root());
  EXPECT_EQ(directory->Rename("file", "new").kind, RenameOutcome::Kind::kGone);
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"taken"}));
}

// A crash between the link and the unlink leaves the file under both names; the next rename
// finishes the move instead of finding the new name taken for ever.
TEST_F(PosixFileSystemTest, AMoveByLinkCutShortIsFinishedByTheNextRename) {
  WriteFile("file", "content");
  ASSERT_EQ(link(Path("file").c_str(), Path("new").c_str()), 0);
  WriteFile("other", "theirs");
  ASSERT_EQ(link(Path("other").c_str(), Path("elsewhere").c_str()), 0);
  const std::unique_ptr<Directory> directory =
      PosixFileSystem({&RefuseFlag<EINVAL>, ::linkat}).OpenDirectory(Root());

  EXPECT_EQ(directory->Rename("file", "new").kind, RenameOutcome::Kind::kRenamed);
  // A file of two names is no leftover where the new name holds another one.
  EXPECT_EQ(directory->Rename("other", "new").kind, RenameOutcome::Kind::kRefused);
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"new", "other", "elsewhere"}));
  EXPECT_EQ(ReadFile("new"), "content");
  EXPECT_EQ(ReadFile("other"), "theirs");
}

// Whether the flag or links work is asked anew at every rename, not settled once per directory.
bool gRefusing = false;
int FlagUntilRefusing(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                      unsigned int flags) {
  // Read at call time, so a test can switch the behavior while a Directory made with this function
  // is open.
  return (gRefusing ? RefuseFlag<EINVAL> : ::renameat2)(oldDirFd, oldName, newDirFd, newName,
                                                        flags);
}
int LinksUntilRefusing(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                       int flags) {
  return (gRefusing ? RefuseLinks<EPERM> : ::linkat)(oldDirFd, oldName, newDirFd, newName, flags);
}

TEST_F(PosixFileSystemTest, AFileSystemThatStartsRefusingMidPassIsStillHandled) {
  WriteFile("a", "content");
  WriteFile("taken", "taken");
  const std::unique_ptr<Directory> directory =
      PosixFileSystem({&FlagUntilRefusing, &LinksUntilRefusing}).OpenDirectory(Root());
  gRefusing = false;
  EXPECT_EQ(directory->Rename("a", "b").kind, RenameOutcome::Kind::kRenamed);
  gRefusing = true;
  EXPECT_EQ(directory->Rename("b", "c").kind, RenameOutcome::Kind::kRenamed);
  EXPECT_EQ(directory->Rename("c", "taken").kind, RenameOutcome::Kind::kRefused);
  gRefusing = false;
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"c", "taken"}));
  EXPECT_EQ(ReadFile("c"), "content");
  EXPECT_EQ(ReadFile("taken"), "taken");
}

TEST_F(PosixFileSystemTest, RenameOntoTheSameNameSucceedsWithoutASystemCall) {
  WriteFile("a", "content");
  std::unique_ptr<Directory> directory = PosixFileSystem({&AlwaysExists}).OpenDirectory(Root());
  EXPECT_EQ(directory->Rename("a", "a").kind, RenameOutcome::Kind::kRenamed);
  EXPECT_EQ(directory->Rename("a", "b").kind, RenameOutcome::Kind::kRefused);
  EXPECT_EQ(ReadFile("a"), "content");
}

// A crash between the link and the unlink on a file system that numbers names apart: the same
// bytes under both names say it is one file, and the move is finished; another file under the
// new name, even of the same size and time, is no leftover.
TEST_F(PosixFileSystemTest, AMoveByLinkCutShortIsFinishedWhereNamesAreNumberedApart) {
  WriteFile("file", "content");
  ASSERT_EQ(link(Path("file").c_str(), Path("new").c_str()), 0);
  WriteFile("other", "CONTENT");
  WriteFile("taken", "content");
  SetMtime("other", 1700000000);
  SetMtime("taken", 1700000000);
  const std::unique_ptr<Directory> directory =
      PosixFileSystem({&RefuseFlag<EINVAL>, ::linkat, ::unlinkat, &NumberedByName, ::time, &OnFuse})
          .OpenDirectory(Root());

  EXPECT_EQ(directory->Rename("file", "new").kind, RenameOutcome::Kind::kRenamed);
  EXPECT_EQ(directory->Rename("other", "taken"), RenameOutcome::NameTaken());
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"new", "other", "taken"}));
  EXPECT_EQ(ReadFile("new"), "content");
}

// An SMB share refuses to rename a file another program holds open (EBUSY): in use, left for a
// later pass, or gone if it went meanwhile; not an error.
template <bool takenToo>
int BusyOnSmb(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
              unsigned int flags) {
  if (flags & RENAME_NOREPLACE) return RefuseFlag<EINVAL>(oldDirFd, oldName, newDirFd, newName, flags);
  if (takenToo) {
    EXPECT_EQ(unlinkat(oldDirFd, oldName, 0), 0);
  }
  errno = EBUSY;
  return -1;
}

TEST_F(PosixFileSystemTest, AFileTheShareHoldsBusyIsLeftForALaterPass) {
  WriteFile("held", "content");
  WriteFile("taken", "content");
  EXPECT_EQ(PosixFileSystem({&BusyOnSmb<false>, &RefuseLinks<EPERM>})
                .OpenDirectory(Root())
                ->Rename("held", "new")
                .kind,
            RenameOutcome::Kind::kInUse);
  EXPECT_EQ(PosixFileSystem({&BusyOnSmb<true>, &RefuseLinks<EPERM>})
                .OpenDirectory(Root())
                ->Rename("taken", "new")
                .kind,
            RenameOutcome::Kind::kGone);
  EXPECT_EQ(Names(Root()), std::set<std::string>{"held"});
}

// The old name cannot be dropped once the new one is linked (a sticky directory, another owner's
// file): the new name is taken back, and the file stays whole under its old one.
int RefuseUnlinkingA(int dirFd, const char* name, int flags) {
  if (std::string(name) == "a") {
    errno = EPERM;
    return -1;
  }
  return ::unlinkat(dirFd, name, flags);
}

TEST_F(PosixFileSystemTest, AnOldNameThatCannotBeDroppedTakesTheLinkBack) {
  WriteFile("a", "content");
  const std::unique_ptr<Directory> directory =
      PosixFileSystem({&RefuseFlag<EINVAL>, ::linkat, &RefuseUnlinkingA}).OpenDirectory(Root());
  EXPECT_EQ(directory->Rename("a", "b"), RenameOutcome::Refused(std::strerror(EPERM)));
  EXPECT_EQ(Names(Root()), std::set<std::string>{"a"});
  EXPECT_EQ(ReadFile("a"), "content");
}

// The writer check's clock; the kernel still stamps change times with its own.
std::time_t gNow = 0;
std::time_t TestClock(std::time_t* now) {
  if (now != nullptr) *now = gNow;
  return gNow;
}

// Where no lease can be had (here root looks as nobody, at root's file), a file stamped in the
// future is taken as still being written while its change time is recent; where that is in the
// future too, as a network server whose clock is ahead stamps both, until it has looked the same
// for 5 seconds of ours. A file stamped 2070 is not held until 2070.
TEST_F(PosixFileSystemTest, AFileStampedInTheFutureIsWholeOnceItStopsChanging) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to look as another user";
  ASSERT_EQ(chmod(Root().c_str(), 0755), 0);
  const std::string name = std::string(kPrefix) + "a";
  WriteFile(name, "content");
  SetMtime(name, 3155760000);  // 2070
  const std::time_t real = std::time(nullptr);
  PosixFileSystem files({::renameat2, ::linkat, ::unlinkat, ::fstatat, &TestClock});
  const auto lookAt = [&](std::time_t now) {
    gNow = now;
    EXPECT_EQ(seteuid(65534), 0);
    const std::unique_ptr<Directory> directory = files.OpenDirectory(Root());
    std::vector<FoundEntry> list;
    directory->ListMatching(kPrefix, list);
    // Onto its own name: the writer check alone decides.
    const RenameOutcome::Kind kind = directory->Rename(name, name).kind;
    EXPECT_EQ(seteuid(0), 0);
    return kind;
  };
  constexpr auto kWritten = RenameOutcome::Kind::kStillBeingWritten;
  constexpr auto kWhole = RenameOutcome::Kind::kRenamed;

  EXPECT_EQ(lookAt(real), kWritten) << "changed just now";
  EXPECT_EQ(lookAt(real + 6), kWhole) << "changed 6 s ago";

  // Our clock 100 s behind the file's times.
  EXPECT_EQ(lookAt(real - 100), kWritten) << "first seen";
  EXPECT_EQ(lookAt(real - 96), kWritten) << "the same for 4 s";
  std::ofstream(Path(name), std::ios::app) << " and more";
  SetMtime(name, 3155760000);
  EXPECT_EQ(lookAt(real - 95), kWritten) << "grown since the last look";
  EXPECT_EQ(lookAt(real - 91), kWritten) << "the same for 4 s";
  EXPECT_EQ(lookAt(real - 90), kWhole) << "the same for 5 s";
}

}  // namespace
}  // namespace swaptide
