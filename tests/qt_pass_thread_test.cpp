// The window during a pass held in the middle of a rename: it answers input, Stop ends the pass at
// its next entry with its outcome shown, and a close ends it too and writes what closing writes.
#include <gtest/gtest.h>

#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "qt/main_window.h"
#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/stored_values.h"

namespace swaptide {
namespace {

const std::string kPrefix = "H-000-MSG2__-MSG2_RSS_";

// Each rename waits until the test lets renames through; the fake does the rest.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    ++reached_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int Reached() {
    const std::lock_guard lock(mutex_);
    return reached_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int reached_ = 0;
  bool open_ = false;
};

class GatedFileSystem : public FakeFileSystem {
 public:
  explicit GatedFileSystem(Gate& gate) : gate_(gate) {}
  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override {
    class Gated : public Directory {
     public:
      Gated(std::unique_ptr<Directory> real, Gate& gate) : real_(std::move(real)), gate_(gate) {}
      void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
        real_->ListMatching(prefix, list);
      }
      void FindNamed(const std::vector<std::string>& names,
                     std::vector<FoundEntry>& list) override {
        real_->FindNamed(names, list);
      }
      RenameOutcome Rename(const std::string& from, const std::string& to) override {
        gate_.Pass();
        return real_->Rename(from, to);
      }

     private:
      std::unique_ptr<Directory> real_;
      Gate& gate_;
    };
    std::unique_ptr<Directory> real = FakeFileSystem::OpenDirectory(path);
    return real ? std::make_unique<Gated>(std::move(real), gate_) : nullptr;
  }

 private:
  Gate& gate_;
};

class HeldPassTest : public ::testing::Test {
 protected:
  HeldPassTest() {
    InitRegistryVariables("/usr/bin/swaptide");
    auto files = std::make_unique<GatedFileSystem>(gate);
    files->directories["/received"].entries = {
        {kPrefix + "a", 1}, {kPrefix + "b", 2}, {kPrefix + "c", 3}};
    fake = files.get();
    window = std::make_unique<MainWindow>(std::move(files), QStringList{"swaptide"});
    window->TimerStartup.SetEnabled(false);
    window->show();
    // Typed, as an operator does: what the close writes.
    QTest::keyClicks(window->LabeledEditSource, "/received");
    QObject::connect(window.get(), &MainWindow::PassFinished,
                     [this](const PassReport& report) { reports.push_back(report); });
  }
  // Run, and the pass held at its first rename.
  void StartHeld() {
    QTest::mouseClick(window->ButtonRunStop, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Reached() == 1; }, 10000));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const FoundEntry& entry : fake->directories.at("/received").entries) {
      names.push_back(entry.name);
    }
    return names;
  }

  ScopedRegistryDir registry;
  Gate gate;
  GatedFileSystem* fake = nullptr;
  std::unique_ptr<MainWindow> window;
  std::vector<PassReport> reports;
};

TEST_F(HeldPassTest, TheWindowAnswersAndStopEndsThePassAtItsNextEntry) {
  StartHeld();
  QTest::keyClicks(window->LabeledEditSource, "/more");
  EXPECT_EQ(window->LabeledEditSource->text(), "/received/more");
  QTest::mouseClick(window->ButtonRunStop, Qt::LeftButton);
  EXPECT_EQ(window->ButtonRunStop->text(), "Run");
  EXPECT_TRUE(reports.empty());

  gate.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 10000));
  EXPECT_EQ(reports.front().renamed, 1);
  EXPECT_EQ(window->MemoActions->toPlainText().toStdString(),
            kPrefix + "a => H-000-MSG3__-MSG3_RSS_a");
  EXPECT_TRUE(window->windowTitle().endsWith(" UTC - 1 files renamed"))
      << window->windowTitle().toStdString();
  EXPECT_EQ(Names(), (std::vector<std::string>{"H-000-MSG3__-MSG3_RSS_a", kPrefix + "b",
                                                kPrefix + "c"}));
  EXPECT_FALSE(window->TimerScan.Enabled());
  EXPECT_FALSE(window->Form().FRunning);
  // The directory typed meanwhile is the next pass's.
  window->LabeledEditSource->setText("/received");
  QTest::mouseClick(window->ButtonRunStop, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 10000));
  EXPECT_EQ(reports.back().renamed, 2);
}

// The close waits for the pass only as far as its next entry, and writes the settings as any
// close does.
TEST_F(HeldPassTest, ACloseDuringAPassEndsItAndWritesWhatClosingWrites) {
  StartHeld();
  // The rename held lets go while the window is being destroyed, whose close waits for it.
  std::thread opener([&] { gate.Open(); });
  window.reset();
  opener.join();
  EXPECT_EQ(Stored("RSSsource"), StringValue("/received"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_GE(reports.front().renamed, 1);
}

}  // namespace
}  // namespace swaptide
