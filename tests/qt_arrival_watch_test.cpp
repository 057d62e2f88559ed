// The inotify arrival watch against real directories, alone and under the real window: what
// counts as an arrival, what ends the watch or refuses it, and that no pass ever brings another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qt/arrival_watch.h"
#include "qt/main_window.h"
#include "tests/support/directory_watch_contract.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

const std::string kPrefix = "H-000-MSG2__-MSG2_RSS_";
const std::string kReceived = "H-000-MSG2__-MSG2_RSS_20240405_0815.nat";
const std::string kRenamed = "H-000-MSG3__-MSG3_RSS_20240405_0815.nat";

void Touch(const std::string& path) { std::ofstream(path) << "data"; }

// Moves `directory` away to `away`. Its watch's events come in order and the loss comes last,
// after every arrival before it, so once the loss is in, whatever was to arrive has arrived.
// (An entry cannot close the window: arrivals between two deliveries are one call.)
void MoveAwayAsSentinel(const std::string& directory, const std::string& away) {
  ASSERT_EQ(rename(directory.c_str(), away.c_str()), 0);
}

// A watch whose reports are counted.
struct CountingWatch {
  int arrivals = 0;
  std::vector<std::string> names;  // those the arrivals told of, in order
  std::vector<std::string> losses;
  std::vector<std::string> remounts;
  ArrivalWatch watch{{[this](const Arrivals& arrived) {
                        ++arrivals;
                        names.insert(names.end(), arrived.names.begin(), arrived.names.end());
                      },
                      [this](const std::string& reason) { losses.push_back(reason); },
                      [this](const std::string& reason) { remounts.push_back(reason); }}};
};

// A tmpfs mounted on `path` for the length of a test, or until Unmount, or with `bind` what stands
// at that path bound there as well; nothing when this system does not let the test mount.
class ScopedTmpfs {
 public:
  explicit ScopedTmpfs(std::string path, const std::string& bind = {}) : path_(std::move(path)) {
    mounted_ = bind.empty() ? mount("swaptide-test", path_.c_str(), "tmpfs", 0, "mode=0700") == 0
                            : mount(bind.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~ScopedTmpfs() { Unmount(); }
  bool Mounted() const { return mounted_; }
  bool Unmount() {
    if (!mounted_) return false;
    mounted_ = false;
    return umount(path_.c_str()) == 0 || umount2(path_.c_str(), MNT_DETACH) == 0;
  }

 private:
  const std::string path_;
  bool mounted_ = false;
};

// Sets a file under /proc/sys for the length of a test and puts the old value back, also when
// the test fails.
class ScopedSysctl {
 public:
  ScopedSysctl(std::string path, const std::string& value) : path_(std::move(path)) {
    std::ifstream(path_) >> old_;
    std::ofstream out(path_);
    out << value;
    out.flush();
    set_ = !old_.empty() && out.good();
  }
  ~ScopedSysctl() {
    if (set_) std::ofstream(path_) << old_;
  }
  bool Set() const { return set_; }

 private:
  const std::string path_;
  std::string old_;
  bool set_ = false;
};

// Real directories under a scratch directory, watched by inotify on the event loop.
struct InotifyWatchRig {
  DirectoryWatch& Watch() { return watch; }
  std::string MakeDirectory(const std::string& name) {
    EXPECT_EQ(mkdir(scratch.Path(name).c_str(), 0700), 0) << name;
    return scratch.Path(name);
  }
  std::string MakeFile(const std::string& name) {
    Touch(scratch.Path(name));
    return scratch.Path(name);
  }
  void Create(const std::string& dir, const std::string& name) { Touch(dir + "/" + name); }
  void MakeSubdirectory(const std::string& dir, const std::string& name) {
    ASSERT_EQ(mkdir((dir + "/" + name).c_str(), 0700), 0);
  }
  void MoveIn(const std::string& dir, const std::string& name) {
    Touch(scratch.Path(name));
    ASSERT_EQ(rename(scratch.Path(name).c_str(), (dir + "/" + name).c_str()), 0);
  }
  void MoveOut(const std::string& dir, const std::string& name) {
    ASSERT_EQ(rename((dir + "/" + name).c_str(), scratch.Path(name).c_str()), 0);
  }
  void Rewrite(const std::string& dir, const std::string& name) { Touch(dir + "/" + name); }
  void Read(const std::string& dir, const std::string& name) {
    ASSERT_FALSE(FileBytes(dir + "/" + name).empty());
  }
  void Rename(const std::string& dir, const std::string& from, const std::string& to) {
    ASSERT_EQ(rename((dir + "/" + from).c_str(), (dir + "/" + to).c_str()), 0);
  }
  void Remove(const std::string& dir, const std::string& name) {
    ASSERT_EQ(unlink((dir + "/" + name).c_str()), 0);
  }
  void TakeAway(const std::string& dir) { RemoveTree(dir); }
  bool Await(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
  bool ReportsLoss() const { return true; }
  void Settle() {}

  DirectoryWatch::Listener listener;
  ScratchDirectory scratch;
  ArrivalWatch watch{{[this](const Arrivals& arrived) { listener.arrived(arrived); },
                      [this](const std::string& reason) { listener.lost(reason); },
                      [this](const std::string& reason) { listener.remounted(reason); }}};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Inotify, DirectoryWatchContract, InotifyWatchRig);

// A file made is told of at its close, not before: renamed at its creation it would be handed on
// half written. Nothing made is opened by the watch, a FIFO among them, whose opening would wait
// for a writer forever.
TEST(ArrivalWatch, AnEntryMadeArrivesOnlyWhenItsWriterClosesIt) {
  ScratchDirectory scratch;
  CountingWatch counting;
  counting.watch.Watch(scratch.Root(), kPrefix);
  const int writer = open(scratch.Path(kReceived).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "data", 4), 4);
  ASSERT_EQ(mkfifo(scratch.Path(kPrefix + "fifo").c_str(), 0600), 0);
  // Told after the creations, in order, so by then they would have been told of.
  Touch(scratch.Path(kPrefix + "sentinel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !counting.names.empty(); }, 5000));
  EXPECT_EQ(counting.names, std::vector<std::string>{kPrefix + "sentinel"});
  // A writer that finds no reader is refused at once.
  errno = 0;
  EXPECT_EQ(open(scratch.Path(kPrefix + "fifo").c_str(), O_WRONLY | O_NONBLOCK), -1);
  EXPECT_EQ(errno, ENXIO);

  ASSERT_EQ(close(writer), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return counting.names.size() == 2; }, 5000));
  EXPECT_EQ(counting.names.back(), kReceived);
}

struct RefusedCase {
  const char* name;
  std::string path;
  std::string reason;
};

TEST(ArrivalWatch, WhatNamesNoDirectoryIsRefusedWithItsReason) {
  ScratchDirectory scratch;
  Touch(scratch.Path("file"));
  ASSERT_EQ(symlink(scratch.Path("gone").c_str(), scratch.Path("dangling").c_str()), 0);
  ASSERT_EQ(symlink(scratch.Path("file").c_str(), scratch.Path("to a file").c_str()), 0);
  const RefusedCase cases[] = {
      {"empty", "", "no directory is given"},
      {"missing", scratch.Path("gone"), "No such file or directory"},
      {"a file", scratch.Path("file"), "Not a directory"},
      {"a link to nothing", scratch.Path("dangling"), "No such file or directory"},
      {"a link to a file", scratch.Path("to a file"), "Not a directory"},
  };
  CountingWatch counting;
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      counting.watch.Watch(c.path, kPrefix);
      ADD_FAILURE() << "watched";
    } catch (const WatchError& error) {
      EXPECT_EQ(std::string(error.what()), c.reason);
    }
  }
  // A refusal leaves nothing watched, and the next Watch works.
  counting.watch.Watch(scratch.Root(), kPrefix);
  Touch(scratch.Path(kReceived));
  EXPECT_TRUE(QTest::qWaitFor([&] { return counting.arrivals > 0; }, 5000));
}

TEST(ArrivalWatch, NoWatchesLeftForTheUserIsRefusedAsTheSystemsLimit) {
  ScratchDirectory scratch;
  CountingWatch counting;
  std::optional<std::string> reason;
  {
    ScopedSysctl noWatches("/proc/sys/fs/inotify/max_user_watches", "0");
    if (!noWatches.Set()) GTEST_SKIP() << "needs root to set fs.inotify.max_user_watches";
    try {
      counting.watch.Watch(scratch.Root(), kPrefix);
    } catch (const WatchError& error) {
      reason = error.what();
    }
  }
  EXPECT_EQ(reason,
            "the system's limit of inotify watches is reached "
            "(fs.inotify.max_user_watches)");
  counting.watch.Watch(scratch.Root(), kPrefix);
}

struct LossCase {
  const char* name;
  // Takes the watched directory "in" away; false when this system cannot.
  std::function<bool(const ScratchDirectory&)> takeAway;
  std::string reason;
};

TEST(ArrivalWatch, TheDirectoryTakenAwayIsSaidOnceAndAWatchAnewFollowsWhatStandsThere) {
  const LossCase cases[] = {
      {"deleted and made again",
       [](const ScratchDirectory& d) {
         return rmdir(d.Path("in").c_str()) == 0 && mkdir(d.Path("in").c_str(), 0700) == 0;
       },
       "the directory was deleted"},
      {"moved away and made again",
       [](const ScratchDirectory& d) {
         return rename(d.Path("in").c_str(), d.Path("old").c_str()) == 0 &&
                mkdir(d.Path("in").c_str(), 0700) == 0;
       },
       "the directory was moved or renamed"},
      {"replaced by a symlink",
       [](const ScratchDirectory& d) {
         return rename(d.Path("in").c_str(), d.Path("old").c_str()) == 0 &&
                mkdir(d.Path("elsewhere").c_str(), 0700) == 0 &&
                symlink(d.Path("elsewhere").c_str(), d.Path("in").c_str()) == 0;
       },
       "the directory was moved or renamed"},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    ASSERT_EQ(mkdir(scratch.Path("in").c_str(), 0700), 0);
    CountingWatch counting;
    counting.watch.Watch(scratch.Path("in"), kPrefix);
    ASSERT_TRUE(c.takeAway(scratch));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !counting.losses.empty(); }, 5000));
    EXPECT_EQ(counting.losses, std::vector<std::string>{c.reason});

    // Nothing more from the lost watch, wherever its directory went. The watch anew reads the
    // same queue, so its arrival comes after anything the lost one could still give.
    Touch(scratch.Path("old/" + kReceived));
    Touch(scratch.Path("in/" + kReceived + "-2"));
    counting.watch.Watch(scratch.Path("in"), kPrefix);
    Touch(scratch.Path("in/" + kReceived));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counting.arrivals > 0; }, 5000));
    EXPECT_EQ(counting.arrivals, 1);
    EXPECT_EQ(counting.losses.size(), 1u);
  }
}

// A file system mounted on the watched directory, or unmounted from it, leaves the path leading
// to another directory: the watch moves there at once and says so, and a mount elsewhere changes
// nothing.
TEST(ArrivalWatch, AMountOnTheDirectoryOrAnUnmountFromItIsFollowedAtOnce) {
  ScratchDirectory scratch;
  ASSERT_EQ(mkdir(scratch.Path("in").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(scratch.Path("elsewhere").c_str(), 0700), 0);
  CountingWatch counting;
  counting.watch.Watch(scratch.Path("in"), kPrefix);
  const auto arrivesAfter = [&](int arrivals) {
    Touch(scratch.Path("in/" + kReceived));
    return QTest::qWaitFor([&] { return counting.arrivals > arrivals; }, 5000);
  };
  {
    ScopedTmpfs elsewhere(scratch.Path("elsewhere"));
    if (!elsewhere.Mounted()) GTEST_SKIP() << "this system does not let the test mount";
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      const std::size_t said = counting.remounts.size();
      ScopedTmpfs on(scratch.Path("in"));
      ASSERT_TRUE(on.Mounted());
      ASSERT_TRUE(QTest::qWaitFor([&] { return counting.remounts.size() > said; }, 5000));
      // One report each: the mount elsewhere, which came before, brought none.
      EXPECT_EQ(counting.remounts.size(), said + 1);
      EXPECT_EQ(counting.remounts.back(), "a file system was mounted on it");
      EXPECT_TRUE(arrivesAfter(counting.arrivals));

      ASSERT_TRUE(on.Unmount());
      ASSERT_TRUE(QTest::qWaitFor([&] { return counting.remounts.size() > said + 1; }, 5000));
      EXPECT_EQ(counting.remounts.back(), "its file system was unmounted");
      EXPECT_TRUE(arrivesAfter(counting.arrivals));
    }
  }
  EXPECT_EQ(counting.remounts.size(), 4u);
  EXPECT_TRUE(counting.losses.empty());
}

// A file system that stays mounted elsewhere gives its watch no word of the unmount: the mount
// table still tells.
TEST(ArrivalWatch, AnUnmountIsFollowedWhereTheFileSystemStaysMountedElsewhere) {
  ScratchDirectory scratch;
  ASSERT_EQ(mkdir(scratch.Path("in").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(scratch.Path("bound").c_str(), 0700), 0);
  ScopedTmpfs share(scratch.Path("in"));
  if (!share.Mounted()) GTEST_SKIP() << "this system does not let the test mount";
  const ScopedTmpfs bound(scratch.Path("bound"), scratch.Path("in"));
  ASSERT_TRUE(bound.Mounted());
  CountingWatch counting;
  counting.watch.Watch(scratch.Path("in"), kPrefix);
  ASSERT_TRUE(share.Unmount());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !counting.remounts.empty(); }, 5000));
  EXPECT_EQ(counting.remounts, std::vector<std::string>{"its file system was unmounted"});
  Touch(scratch.Path("in/" + kReceived));
  EXPECT_TRUE(QTest::qWaitFor([&] { return counting.arrivals > 0; }, 5000));
  EXPECT_TRUE(counting.losses.empty());
}

// A mount that leaves no directory at the path (one over its parent) ends the watch, said once.
TEST(ArrivalWatch, AMountThatHidesTheDirectoryIsALoss) {
  ScratchDirectory scratch;
  ASSERT_EQ(mkdir(scratch.Path("parent").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(scratch.Path("parent/in").c_str(), 0700), 0);
  CountingWatch counting;
  counting.watch.Watch(scratch.Path("parent/in"), kPrefix);
  ScopedTmpfs over(scratch.Path("parent"));
  if (!over.Mounted()) GTEST_SKIP() << "this system does not let the test mount";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !counting.losses.empty(); }, 5000));
  EXPECT_EQ(counting.losses, std::vector<std::string>{"No such file or directory"});
  EXPECT_TRUE(counting.remounts.empty());
}

// The real window with the switch, over the real file system.
class WatchedWindowTest : public ::testing::Test {
 protected:
  // Scanning on; returns once the first pass has been made.
  void Start(int from = 1, int to = 2) {
    window.ComboBoxFrom->setCurrentIndex(from);
    window.ComboBoxTo->setCurrentIndex(to);
    window.LabeledEditSource->setText(QString::fromStdString(scratch.Root()));
    window.ButtonRunStop->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes.count() == 1; }, 10000));
  }
  std::string Title() const { return window.windowTitle().toStdString(); }

  // Waits until whatever the passes so far could bring has come: the watched directory moved away
  // and its loss reported. By then a pass brought by an arrival has started or is due.
  void AwaitSentinel() {
    const std::string away = scratch.Root() + ".away";
    MoveAwayAsSentinel(scratch.Root(), away);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watchMessages.count() == 1; }, 5000));
    RemoveTree(away);
    EXPECT_FALSE(window.TimerArrival.Enabled()) << "a pass is due";
  }

  ScopedRegistryDir registry;
  ScratchDirectory scratch;
  MainWindow window{CreateSystemFileSystem(), QStringList{"swaptide", "-watch"}};
  QSignalSpy passes{&window, &MainWindow::PassFinished};
  QSignalSpy watchMessages{&window, &MainWindow::Warned};
};

struct OwnRenamesCase {
  const char* name;
  int to;  // From is MSG2
  std::vector<std::string> names;
};

std::vector<std::string> ManyReceived(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(kPrefix + std::to_string(i));
  return names;
}

// More renames than the system queues events for (16,384 by default): an overflow would have
// to mean a pass.
TEST_F(WatchedWindowTest, APassNeverBringsAnother) {
  const OwnRenamesCase cases[] = {
      {"From and To differ", 2, {kReceived}},
      {"From and To the same", 1, {kReceived}},
      {"a name whose prefix stays", 2, {"h-000-msg2__-msg2_rss_MSG2.nat"}},
      {"more renames than the system queues", 2, ManyReceived(20000)},
  };
  for (const OwnRenamesCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (window.Form().FRunning) window.ButtonRunStop->click();
    passes.clear();
    watchMessages.clear();
    RemoveTree(scratch.Root());
    ASSERT_EQ(mkdir(scratch.Root().c_str(), 0700), 0);
    for (const std::string& name : c.names) Touch(scratch.Path(name));

    Start(1, c.to);
    EXPECT_TRUE(Title().ends_with(" files renamed")) << Title();
    AwaitSentinel();
    EXPECT_EQ(passes.count(), 1);
    EXPECT_TRUE(Title().ends_with(" files renamed")) << Title();
  }
}

// Each arrival is renamed by name as its close is read, those read together in one look, and
// more than the watch holds for one delivery in a pass over the whole directory: every one is
// renamed once, and nothing is left due.
TEST_F(WatchedWindowTest, ABurstOfAHundredThousandArrivalsIsRenamedWhole) {
  Start();
  int renamed = 0;
  QObject::connect(&window, &MainWindow::PassFinished,
                   [&](const PassReport& report) { renamed += report.renamed; });
  for (const std::string& name : ManyReceived(100000)) Touch(scratch.Path(name));
  ASSERT_TRUE(QTest::qWaitFor([&] { return renamed == 100000; }, 120000)) << renamed;
  AwaitSentinel();
  EXPECT_EQ(renamed, 100000);
  EXPECT_FALSE(scratch.Exists(kPrefix + "0"));
}

// An arrival is renamed by name, the directory's other entries never listed: its look is as
// quick beside a backlog of other files as alone.
TEST_F(WatchedWindowTest, AnArrivalIsRenamedByItsNameAtOnce) {
  Touch(scratch.Path("H-000-MSG4__-MSG4_RSS_other"));
  Start();
  passes.clear();
  Touch(scratch.Path(kReceived));
  ASSERT_TRUE(QTest::qWaitFor([&] { return passes.count() == 1; }, 5000));
  EXPECT_TRUE(scratch.Exists(kRenamed));
  EXPECT_EQ(window.MemoActions->toPlainText().toStdString(), kReceived + " => " + kRenamed);
  EXPECT_TRUE(Title().ends_with(" UTC - 1 files renamed")) << Title();
  // The 45-second pass stays as the net.
  EXPECT_TRUE(window.TimerScan.Enabled());
  EXPECT_FALSE(window.TimerArrival.Enabled());
}

// A share mounted on the directory after the start, then gone again: a file that lands on it, and
// one that lands underneath after, is renamed at once, not by the pass 45 seconds on.
TEST_F(WatchedWindowTest, AFileSystemMountedOnTheDirectoryAfterTheStartIsWatched) {
  Start();
  QSignalSpy said{&window, &MainWindow::Said};
  {
    ScopedTmpfs share(scratch.Root());
    if (!share.Mounted()) GTEST_SKIP() << "this system does not let the test mount";
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.count() == 1; }, 5000));
    EXPECT_EQ(said[0][0].value<std::string>(),
              "Watching " + scratch.Root() + " anew for arrivals: a file system was mounted on it");
    Touch(scratch.Path(kReceived));
    EXPECT_TRUE(QTest::qWaitFor([&] { return scratch.Exists(kRenamed); }, 10000));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return said.count() == 2; }, 5000));
  EXPECT_EQ(said[1][0].value<std::string>(),
            "Watching " + scratch.Root() + " anew for arrivals: its file system was unmounted");
  ASSERT_FALSE(scratch.Exists(kRenamed));
  Touch(scratch.Path(kReceived));
  EXPECT_TRUE(QTest::qWaitFor([&] { return scratch.Exists(kRenamed); }, 10000));
  EXPECT_EQ(watchMessages.count(), 0);
}

// The directory not there until a share that holds it is mounted on its folder, which the
// program watches meanwhile: what the share holds is renamed at once, and the directory watched
// from then on without a word, as any awaited directory that appears.
TEST_F(WatchedWindowTest, AShareThatBringsTheDirectoryIsFollowed) {
  for (const char* folder : {"share", "prepared", "prepared/rss"}) {
    ASSERT_EQ(mkdir(scratch.Path(folder).c_str(), 0700), 0) << folder;
  }
  Touch(scratch.Path("prepared/rss/" + kReceived));
  window.ComboBoxFrom->setCurrentIndex(1);
  window.ComboBoxTo->setCurrentIndex(2);
  window.LabeledEditSource->setText(QString::fromStdString(scratch.Path("share/rss")));
  QSignalSpy said{&window, &MainWindow::Said};
  window.ButtonRunStop->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return passes.count() == 1; }, 10000));
  const ScopedTmpfs share(scratch.Path("share"), scratch.Path("prepared"));
  if (!share.Mounted()) GTEST_SKIP() << "this system does not let the test mount";
  EXPECT_TRUE(QTest::qWaitFor([&] { return scratch.Exists("prepared/rss/" + kRenamed); }, 10000));
  EXPECT_EQ(watchMessages.count(), 0);
  // The directory is watched, and was never; its folder's watch is nothing to speak of.
  for (const QList<QVariant>& line : said) {
    EXPECT_EQ(line[0].value<std::string>().find(" anew "), std::string::npos);
  }
}

TEST_F(WatchedWindowTest, ADirectoryDeletedAndMadeAgainIsSaidOnceAndWatchedAfterTheNextPass) {
  Start();
  RemoveTree(scratch.Root());
  ASSERT_TRUE(QTest::qWaitFor([&] { return watchMessages.count() == 1; }, 5000));
  EXPECT_EQ(watchMessages[0][0].value<std::string>(),
            "Cannot watch " + scratch.Root() +
                " for arrivals: the directory was deleted; passes go on every 45 seconds");

  // The pass 45 seconds on finds it again.
  ASSERT_EQ(mkdir(scratch.Root().c_str(), 0700), 0);
  window.Form().TimerScanTimer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return passes.count() == 2; }, 10000));
  Touch(scratch.Path(kReceived));
  ASSERT_TRUE(QTest::qWaitFor([&] { return passes.count() == 3; }, 10000));
  EXPECT_TRUE(scratch.Exists(kRenamed));
  EXPECT_EQ(watchMessages.count(), 1);
}

}  // namespace
}  // namespace swaptide
