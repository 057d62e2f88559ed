// A pass whose directory is taken away between its listing and its renames: it renames in the
// directory it listed or not at all, and never reaches into another one. And a directory moved on
// a file system that refuses the no-replace flag while another program makes one on its new name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTimeZone>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "posix_file_system.h"
#include "rename_pass.h"
#include "support/listing_hook_file_system.h"

namespace swaptide {
namespace {

using namespace Qt::StringLiterals;

const std::string kA = "H-000-MSG2__-MSG2_RSS_a";
const std::string kB = "H-000-MSG2__-MSG2_RSS_b";
const std::string kNewA = "H-000-MSG3__-MSG3_RSS_a";
const std::string kNewB = "H-000-MSG3__-MSG3_RSS_b";

int RefuseFlag(int, const char*, int, const char*, unsigned int) {
  errno = EINVAL;
  return -1;
}

QDateTime FixedTime() { return QDateTime({2024, 3, 5}, {8, 15, 7}, QTimeZone::utc()); }

class RenameFaultTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool Exists(const std::string& name) const {
    struct stat status;
    return lstat(Path(name).c_str(), &status) == 0;
  }
  // One pass over "received", with `swap` run between its listing and its renames.
  PassReport Run(RenameAtFunction renameNoReplace, std::function<void()> swap) {
    PosixFileSystem real(renameNoReplace);
    ListingHookFileSystem fileSystem(real, [&](const std::vector<FoundEntry>&) { swap(); });
    return RunRenamePass(fileSystem, QString::fromStdString(Path("received")), u"MSG2"_s, u"MSG3"_s,
                         FixedTime, QLocale::c());
  }

  QTemporaryDir temporary_;
  std::string root_ = temporary_.path().toStdString();
};

struct Flag {
  const char* name;
  RenameAtFunction renameNoReplace;
};
const Flag kFlags[] = {{"no-replace flag", ::renameat2}, {"flag refused", &RefuseFlag}};

TEST_F(RenameFaultTest, PathReplacedByALinkToAnotherDirectory) {
  for (const Flag& flag : kFlags) {
    SCOPED_TRACE(flag.name);
    const QTemporaryDir temporary;
    root_ = temporary.path().toStdString();
    ASSERT_EQ(mkdir(Path("received").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("other").c_str(), 0755), 0);
    for (const std::string& name : {kA, kB}) {
      WriteFile("received/" + name, "received " + name);
      WriteFile("other/" + name, "other " + name);
    }

    const PassReport report = Run(flag.renameNoReplace, [&] {
      ASSERT_EQ(rename(Path("received").c_str(), Path("moved").c_str()), 0);
      ASSERT_EQ(symlink("other", Path("received").c_str()), 0);
    });

    EXPECT_EQ(report.renamed, 2);
    EXPECT_EQ(ReadFile("moved/" + kNewA), "received " + kA);
    EXPECT_EQ(ReadFile("moved/" + kNewB), "received " + kB);
    EXPECT_FALSE(Exists("moved/" + kA));
    for (const std::string& name : {kA, kB}) EXPECT_EQ(ReadFile("other/" + name), "other " + name);
    EXPECT_FALSE(Exists("other/" + kNewA));
    EXPECT_FALSE(Exists("other/" + kNewB));
  }
}

TEST_F(RenameFaultTest, DirectoryRemovedIsAnErrorForEachEntry) {
  for (const Flag& flag : kFlags) {
    SCOPED_TRACE(flag.name);
    const QTemporaryDir temporary;
    root_ = temporary.path().toStdString();
    ASSERT_EQ(mkdir(Path("received").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("kept").c_str(), 0755), 0);
    for (const std::string& name : {kA, kB}) WriteFile("received/" + name, name);

    const PassReport report = Run(flag.renameNoReplace, [&] {
      for (const std::string& name : {kA, kB}) {
        ASSERT_EQ(rename(Path("received/" + name).c_str(), Path("kept/" + name).c_str()), 0);
      }
      ASSERT_EQ(rmdir(Path("received").c_str()), 0);
    });

    EXPECT_EQ(report.lines, QStringList({u"Error with: "_s + QString::fromStdString(kA) +
                                             u" => "_s + QString::fromStdString(kNewA),
                                         u"Error with: "_s + QString::fromStdString(kB) +
                                             u" => "_s + QString::fromStdString(kNewB)}));
    EXPECT_EQ(report.title, u"Swaptide  Mar-05 08:15:07 UTC - error"_s);
    for (const std::string& name : {kA, kB}) EXPECT_EQ(ReadFile("kept/" + name), name);
    EXPECT_FALSE(Exists("received"));
  }
}

// Without the no-replace flag a directory is moved by a plain rename, and a plain rename replaces
// an empty directory. One that another program makes on the new name meanwhile must survive.
TEST_F(RenameFaultTest, FlagRefusedNeverReplacesADirectoryMadeOnTheNewName) {
  ASSERT_EQ(mkdir(Path("a").c_str(), 0755), 0);
  WriteFile("a/inside", "inside");
  const std::string other = Path("b");
  std::atomic<bool> done = false, made = false;
  // Another program that makes an empty directory on "b" as soon as the name is free.
  std::thread maker([&] {
    while (!done) {
      if (!made && mkdir(other.c_str(), 0755) == 0) made = true;
    }
  });
  const std::unique_ptr<Directory> directory = PosixFileSystem(&RefuseFlag).OpenDirectory(root_);
  // Checking that the name is free before a plain rename loses this race within a few dozen
  // rounds. The time limit keeps a disk on which each directory removal costs milliseconds from
  // making a long test of it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int moves = 0, rounds = 0;
  bool lost = false;
  while (!lost && std::chrono::steady_clock::now() < end) {
    if (made) {
      // It is still the empty directory that was made, unless a move replaced it.
      lost = rmdir(other.c_str()) != 0;
      made = false;
      ++rounds;
      continue;
    }
    moves += directory->Rename("a", "b");
    moves += directory->Rename("b", "a");
  }
  done = true;
  maker.join();

  EXPECT_FALSE(lost) << "after " << rounds << " rounds, " << moves << " moves";
  EXPECT_GT(rounds, 0);
  EXPECT_EQ(ReadFile(Exists("a/inside") ? "a/inside" : "b/inside"), "inside");
}

}  // namespace
}  // namespace swaptide
