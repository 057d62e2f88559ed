// The rename pass on real mounts of file systems that refuse RENAME_NOREPLACE: NTFS through
// ntfs-3g, which has hard links, and exFAT through exfat-fuse, which has none either; there also
// passes killed at random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>

#include "rename/claim_journal.h"
#include "rename/file_names.h"
#include "rename/file_system_posix.h"
#include "rename/rename_pass.h"
#include "tests/support/fixed_time.h"
#include "tests/support/image_mount.h"
#include "tests/support/pass_lines.h"

namespace swaptide {
namespace {

const std::string kFrom = "H-000-MSG2__-MSG2_RSS_";
const std::string kTo = "H-000-MSG3__-MSG3_RSS_";
constexpr std::time_t kOldest = 1709626000;  // an even second: two-second time keys keep the order

// How each entry moved, by its old name: by the no-replace flag, a hard link or a plain rename.
std::map<std::string, std::string> gWays;
// Set to send files through a plain rename as well, whatever the mount offers, and to make that
// rename fail, as when the entry vanishes at that moment.
bool gPlainRenameFails = false;

void RecordWay(int result, const char* name, const char* way) {
  const int error = errno;
  if (result == 0) gWays[name] = way;
  errno = error;
}
int RecordingRenameAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                      unsigned int flags) {
  if (flags == 0 && gPlainRenameFails) {
    errno = EACCES;
    return -1;
  }
  const int result = ::renameat2(oldDirFd, oldName, newDirFd, newName, flags);
  RecordWay(result, oldName, flags & RENAME_NOREPLACE ? "flag" : "plain");
  return result;
}
int RecordingLinkAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName,
                    int flags) {
  if (gPlainRenameFails) {
    errno = EPERM;
    return -1;
  }
  const int result = ::linkat(oldDirFd, oldName, newDirFd, newName, flags);
  RecordWay(result, oldName, "link");
  return result;
}

// Every entry below `directory` by its path: a file by its bytes, a directory by its kind.
void CollectHoldings(const std::string& directory, const std::string& prefix,
                     std::map<std::string, std::string>& holdings) {
  for (const std::string& name : Names(directory)) {
    const std::string path = directory + "/" + name;
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0) << path;
    if (S_ISDIR(status.st_mode)) {
      holdings[prefix + name] = "directory";
      CollectHoldings(path, prefix + name + "/", holdings);
    } else {
      holdings[prefix + name] = FileBytes(path);
    }
  }
}
std::map<std::string, std::string> Holdings(const std::string& directory) {
  std::map<std::string, std::string> holdings;
  CollectHoldings(directory, "", holdings);
  return holdings;
}

// Name by name, so that a failure names the entry rather than printing all its bytes.
void ExpectHoldings(const std::map<std::string, std::string>& actual,
                    const std::map<std::string, std::string>& expected) {
  std::vector<std::string> actualNames, expectedNames;
  for (const auto& [name, content] : actual) actualNames.push_back(name);
  for (const auto& [name, content] : expected) expectedNames.push_back(name);
  EXPECT_EQ(actualNames, expectedNames);
  for (const auto& [name, content] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) continue;
    EXPECT_TRUE(found->second == content) << name << " holds " << found->second.size()
                                          << " bytes, not the " << content.size() << " expected";
  }
}

// `size` bytes with every byte value in them, different for each `seed`.
std::string Bytes(int seed, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 256 + seed * 7) & 0xff);
  return bytes;
}

struct MountedFileSystem {
  const char* name;
  std::vector<std::string> format;
  std::vector<std::string> mount;
  const char* fileWay;  // how this file system lets a file move without the flag
};
void PrintTo(const MountedFileSystem& mounted, std::ostream* out) { *out << mounted.name; }

class RenameMountTest : public ::testing::TestWithParam<MountedFileSystem> {
 protected:
  void SetUp() override {
    if (const std::string why = ImageMount::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    mount_.emplace(GetParam().format, GetParam().mount);
    received_ = mount_->Root() + "/received";
    ASSERT_EQ(mkdir(received_.c_str(), 0755), 0);
    gWays.clear();
    gPlainRenameFails = false;
  }

  std::string Path(const std::string& name) const { return received_ + "/" + name; }
  void Write(const std::string& name, const std::string& content, std::time_t mtime) const {
    const int fd = open(Path(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size())) << name;
    ASSERT_EQ(close(fd), 0) << name;
    SetMtime(name, mtime);
  }
  void SetMtime(const std::string& name, std::time_t mtime) const {
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0) << name;
  }
  PassReport Pass() {
    PosixFileSystem fileSystem({&RecordingRenameAt, &RecordingLinkAt});
    return RunRenamePass(fileSystem, received_, "MSG2", "MSG3", FixedTime, "C");
  }

  std::optional<ImageMount> mount_;
  std::string received_;
};

// Where Debian installs the programs: a root shell's PATH may leave out the sbin folders.
const MountedFileSystem kMounts[] = {
    {"Ntfs3g", {"/usr/sbin/mkntfs", "--quiet", "--fast", "--force"}, {"/usr/bin/ntfs-3g"}, "link"},
    {"ExfatFuse", {"/usr/sbin/mkfs.exfat"}, {"/usr/sbin/mount.exfat-fuse"}, "plain"},
};
INSTANTIATE_TEST_SUITE_P(Mounts, RenameMountTest, ::testing::ValuesIn(kMounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RenameMountTest, PassRenamesFilesADirectoryAndANonAsciiNameKeepingEveryByte) {
  const std::string file = "20240305_0800.hrit", other = "20240305_0800.epi",
                    directory = "segments", foreign = "Zürich_東京_ε", taken = "taken";
  Write(kFrom + file, Bytes(1, 70000), kOldest);
  Write(kFrom + other, Bytes(2, 4096), kOldest + 10);
  ASSERT_EQ(mkdir(Path(kFrom + directory).c_str(), 0755), 0);
  Write(kFrom + directory + "/inner", Bytes(3, 3000), kOldest);
  SetMtime(kFrom + directory, kOldest + 20);
  Write(kFrom + foreign, Bytes(4, 5000), kOldest + 30);
  Write(kFrom + taken, Bytes(5, 100), kOldest + 40);
  Write(kTo + taken, Bytes(6, 200), kOldest + 40);
  std::map<std::string, std::string> expected;
  for (const auto& [name, content] : Holdings(received_)) {
    const bool staysPut = name.starts_with(kTo) || name == kFrom + taken;
    expected[staysPut ? name : kTo + name.substr(kFrom.size())] = content;
  }

  const PassReport report = Pass();

  std::vector<std::string> lines;
  for (const std::string& name : {file, other, directory, foreign}) {
    lines.push_back(kFrom + name + " => " + kTo + name);
  }
  lines.push_back("Error with: " + kFrom + taken + " => " + kTo + taken +
                  ": the new name is taken");
  EXPECT_EQ(LinesOf(report), lines);
  EXPECT_EQ(report.renamed, 4);
  EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:07 UTC - 4 files renamed");
  ExpectHoldings(Holdings(received_), expected);
  EXPECT_EQ(gWays[kFrom + file], GetParam().fileWay);
  EXPECT_EQ(gWays[kFrom + directory], "plain");
}

// A plain rename that fails leaves nothing behind under the new name: no claim a directory's
// move made, and nothing for a file.
TEST_P(RenameMountTest, APlainRenameFailingLeavesTheDirectoryAsItWas) {
  Write(kFrom + "file", Bytes(1, 1000), kOldest);
  ASSERT_EQ(mkdir(Path(kFrom + "directory").c_str(), 0755), 0);
  const std::map<std::string, std::string> before = Holdings(received_);
  gPlainRenameFails = true;

  const PassReport report = Pass();

  EXPECT_EQ(report.renamed, 0);
  ExpectHoldings(Holdings(received_), before);
}


// A pass over 2,000 files on exFAT, where each file moves by a plain rename once its new name is
// seen to be free, killed at 25 random moments, each kill followed by a start that goes on
// renaming the rest.
TEST(RenameMountKillTest, KilledPassesLeaveEveryFileOnceWithItsContentAndNoEmptyEntry) {
  if (const std::string why = ImageMount::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  constexpr int kFiles = 2000, kKills = 25;
  const MountedFileSystem& exfat = kMounts[1];
  const ImageMount mount(exfat.format, exfat.mount);
  // The journal only ever holds a directory's claim; in memory, as a kill loses nothing of it.
  std::string state = "/dev/shm/swaptide-test-XXXXXX";
  ASSERT_NE(mkdtemp(state.data()), nullptr);
  const std::string journal = state + "/claims";
  const std::string received = mount.Root() + "/received";
  ASSERT_EQ(mkdir(received.c_str(), 0755), 0);
  std::map<std::string, std::string> contents;  // by the name's part after the prefix
  for (int i = 0; i < kFiles; ++i) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%04d.hrit", i);
    contents[suffix] = Bytes(i, 100 + std::size_t(i) % 400);
    std::ofstream(received + "/" + SearchPrefix("MSG2") + suffix, std::ios::binary)
        << contents[suffix];
  }
  std::string from = "MSG2", to = "MSG3";
  const auto pass = [&] {
    PosixFileSystem fileSystem({}, journal);
    return RunRenamePass(fileSystem, received, from, to, FixedTime, "C");
  };
  // Each file once, under its old name or its new one, with its content, and nothing else.
  const auto expectEveryFileOnce = [&] {
    std::map<std::string, std::string> found;
    for (const auto& [name, content] : Holdings(received)) {
      EXPECT_FALSE(content.empty()) << "an empty entry: " << name;
      const bool named = name.starts_with(SearchPrefix(from)) || name.starts_with(SearchPrefix(to));
      EXPECT_TRUE(named) << name;
      const std::string suffix = name.substr(SearchPrefix(from).size());
      EXPECT_TRUE(found.emplace(suffix, content).second) << "twice: " << suffix;
    }
    EXPECT_TRUE(found == contents);
  };

  // A whole pass, not killed, measures how long one takes.
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(pass().renamed, kFiles);
  const auto passTime = std::chrono::steady_clock::now() - start;
  std::swap(from, to);
  const unsigned seed = std::random_device()();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  // About a whole pass over the 25 kills.
  std::uniform_int_distribution<long> delayUs(
      0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(passTime).count() / kKills);
  int renamed = 0, moved = 0;
  start = std::chrono::steady_clock::now();
  for (int kill = 1; kill <= kKills && !HasFailure(); ++kill) {
    SCOPED_TRACE(testing::Message() << "kill " << kill);
    // Once every file is renamed, the passes rename them back.
    if (renamed == kFiles) {
      std::swap(from, to);
      renamed = 0;
    }
    const pid_t child = fork();
    if (child == 0) {
      pass();
      _exit(0);
    }
    usleep(useconds_t(delayUs(random)));
    ::kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(FileBytes(journal), "") << "a file's rename left a claim on record";

    // The next start's first step, then what it finds.
    PosixFileSystem({}, journal).OpenDirectory(received);
    expectEveryFileOnce();
    const int before = renamed;
    renamed = 0;
    for (const std::string& name : Names(received)) renamed += name.starts_with(SearchPrefix(to));
    moved += renamed - before;
  }
  const std::chrono::duration<double> killed = std::chrono::steady_clock::now() - start;
  pass();
  std::map<std::string, std::string> expected;
  for (const auto& [suffix, content] : contents) expected[SearchPrefix(to) + suffix] = content;
  ExpectHoldings(Holdings(received), expected);
  RemoveTree(state);
  std::printf("%d kills in %.1f s (a whole pass %.1f s), %d files renamed between them\n", kKills,
              killed.count(), std::chrono::duration<double>(passTime).count(), moved);
}

}  // namespace
}  // namespace swaptide
