// The real main window left scanning for thousands of passes over a directory that the receiving
// station keeps writing into: nothing is lost or left unreported, the log pane and the title show
// the last pass, and memory stays flat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "qt/main_window.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_registry_dir.h"

namespace swaptide {
namespace {

constexpr int kPasses = 2000;
constexpr int kPassesBeforeBaseline = 100;
// New files arrive while every pass runs, so the directory fills as the run goes on.
constexpr int kDeliveriesPerPass = 2;
// Every blocked file is listed again by every pass; a few dozen keep the passes short.
constexpr int kMaxBlocked = 40;

const std::string kFromPrefix = "H-000-MSG2__-MSG2_RSS_";
const std::string kToPrefix = "H-000-MSG3__-MSG3_RSS_";

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Every file in `directory`, name to content.
std::map<std::string, std::string> Holdings(const std::string& directory) {
  std::map<std::string, std::string> holdings;
  for (const QString& name : QDir(QString::fromStdString(directory)).entryList(QDir::Files)) {
    holdings[name.toStdString()] = FileBytes(directory + "/" + name.toStdString());
  }
  return holdings;
}

std::vector<std::string> ToStd(const QStringList& lines) {
  std::vector<std::string> converted;
  for (const QString& line : lines) converted.push_back(line.toStdString());
  return converted;
}

enum class Kind {
  kReceived,  // named for MSG2: the window renames it
  kBlocked,   // named for MSG2, but its MSG3 name was taken first: its rename is refused
  kBlocker,   // the file on a blocked file's MSG3 name
  kOther,     // not named for MSG2: left alone
};

struct File {
  std::string name;
  Kind kind;
};

// The station's delivery number `id`, in the order its files are written. Everything follows
// from the number, so the station keeps no record that would grow with the run.
std::vector<File> Delivery(int id) {
  const std::string tail = "20240405_" + std::to_string(100000 + id) + ".nat";
  switch (id % 10) {
    case 7:
      return {{"H-000-MSG1__-MSG1_RSS_" + tail, Kind::kOther}};
    case 8:
      return {{"L-000-MSG2__-MSG2_RSS_" + tail + ".part", Kind::kOther}};
    case 9:
      if (id / 10 < kMaxBlocked) {
        return {{kToPrefix + tail, Kind::kBlocker}, {kFromPrefix + tail, Kind::kBlocked}};
      }
      [[fallthrough]];
    default:
      return {{kFromPrefix + tail, Kind::kReceived}};
  }
}

// What the station writes into the file `name`, so each file is known by its content.
std::string Content(const std::string& name) { return "payload of " + name; }

// The receiving station: writes deliveries into the directory from its own thread, at most
// kDeliveriesPerPass for each pass the window has finished, until stopped.
class Station {
 public:
  Station(std::string directory, const std::atomic<int>& passes)
      : directory_(std::move(directory)), passes_(passes), thread_([this] { Work(); }) {}

  // A failed pass leaves the test early; the writing must stop all the same.
  ~Station() {
    if (thread_.joinable()) Stop();
  }

  // Stops the writing; returns how many deliveries were written.
  int Stop() {
    stop_ = true;
    thread_.join();
    return delivered_;
  }

 private:
  void Work() {
    while (!stop_) {
      if (delivered_ >= kDeliveriesPerPass * (passes_ + 1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      for (const File& file : Delivery(delivered_)) Write(file.name);
      ++delivered_;
    }
  }

  // Written in two parts, so a pass may well rename a file the station still has open.
  void Write(const std::string& name) {
    const std::string content = Content(name);
    const int fd =
        open((directory_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    const std::size_t half = content.size() / 2;
    EXPECT_EQ(write(fd, content.data(), half), ssize_t(half));
    EXPECT_EQ(write(fd, content.data() + half, content.size() - half),
              ssize_t(content.size() - half));
    close(fd);
  }

  const std::string directory_;
  const std::atomic<int>& passes_;
  std::atomic<bool> stop_ = false;
  int delivered_ = 0;   // the station thread's own until Stop
  std::thread thread_;  // last: starts once everything above is made
};

std::string Renamed(const std::string& name) { return kToPrefix + name.substr(kFromPrefix.size()); }

TEST(LongRunTest, ThousandsOfPassesLoseNothingAndKeepMemoryFlat) {
  ScopedRegistryDir registry;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string directory = dir.path().toStdString();

  MainWindow form;
  form.TimerStartup.SetEnabled(false);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.LabeledEditSource->setText(dir.path());
  ASSERT_EQ(form.ComboBoxFrom->currentText(), "MSG2");
  ASSERT_EQ(form.ComboBoxTo->currentText(), "MSG3");

  std::atomic<int> passes = 0;
  PassReport last;
  QObject::connect(&form, &MainWindow::PassFinished, [&](const PassReport& report) {
    last = report;
    ++passes;
  });
  QTest::mouseClick(form.ButtonRunStop, Qt::LeftButton);
  ASSERT_TRUE(form.Form().FRunning);

  Station station(directory, passes);
  QElapsedTimer clock;
  clock.start();
  long baseline = 0;
  for (int pass = 1; pass <= kPasses; ++pass) {
    // The tick the scan timer would deliver, the pass's end, then what the event loop does
    // between ticks.
    form.Form().TimerScanTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes == pass; }, 60000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (pass == kPassesBeforeBaseline) baseline = ResidentBytes();
  }
  const long end = ResidentBytes();
  const int deliveries = station.Stop();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(passes, kPasses);
  // Still scanning: the next tick is 45 seconds away.
  EXPECT_TRUE(form.Form().FRunning);
  EXPECT_TRUE(form.TimerScan.Enabled());
  EXPECT_EQ(form.TimerScan.Interval(), TFormRenameRSSfiles::kPassPeriodMs);

  // What the final pass must list: the blocked files, and whatever arrived after the pass before.
  std::map<std::string, std::string> expected;
  std::vector<std::string> expectedLines;
  int files = 0, toRename = 0, blocked = 0;
  for (int id = 0; id < deliveries; ++id) {
    for (const File& file : Delivery(id)) {
      ++files;
      switch (file.kind) {
        case Kind::kReceived:
          ++toRename;
          expected[Renamed(file.name)] = Content(file.name);
          if (QFile::exists(QString::fromStdString(directory + "/" + file.name))) {
            expectedLines.push_back(file.name + " => " + Renamed(file.name));
          }
          break;
        case Kind::kBlocked:
          ++blocked;
          expected[file.name] = Content(file.name);
          expectedLines.push_back("Error with: " + file.name + " => " + Renamed(file.name) +
                                  ": the new name is taken");
          break;
        case Kind::kBlocker:
        case Kind::kOther:
          expected[file.name] = Content(file.name);
          break;
      }
    }
  }
  ASSERT_GT(blocked, 0);
  const int waiting = int(expectedLines.size()) - blocked;

  form.Form().TimerScanTimer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return passes == kPasses + 1; }, 60000));
  const double seconds = double(clock.elapsed()) / 1000;

  // Every file where it belongs, with what the station wrote into it, and nothing else.
  const std::map<std::string, std::string> held = Holdings(directory);
  for (const auto& [name, content] : expected) {
    const auto found = held.find(name);
    if (found == held.end()) {
      ADD_FAILURE() << "missing: " << name;
    } else {
      EXPECT_EQ(found->second, content) << name;
    }
  }
  for (const auto& [name, content] : held) {
    EXPECT_TRUE(expected.count(name)) << "unexpected: " << name;
  }

  // One pane line per entry of the final pass, in the pass's order, and nothing else.
  EXPECT_EQ(form.MemoActions->toPlainText().toStdString(), last.text);
  const std::vector<std::string> pane = ToStd(form.MemoActions->toPlainText().split(u'\n'));
  std::vector<std::string> paneLines = pane;
  std::sort(paneLines.begin(), paneLines.end());
  std::sort(expectedLines.begin(), expectedLines.end());
  EXPECT_EQ(paneLines, expectedLines);

  EXPECT_EQ(form.windowTitle().toStdString(), last.title);
  const QString ending =
      waiting > 0 ? QString(" UTC - %1 files renamed").arg(waiting) : " UTC - error";
  EXPECT_TRUE(form.windowTitle().endsWith(ending)) << form.windowTitle().toStdString();

  std::cout << "[ figures  ] " << passes << " passes in " << seconds << " s; station wrote "
            << files << " files (" << toRename << " to rename, " << blocked
            << " blocked); resident " << baseline / 1024 << " KiB after " << kPassesBeforeBaseline
            << " passes, " << end / 1024 << " KiB after " << kPasses << "\n";
#if defined(__SANITIZE_ADDRESS__)
  // ASan holds freed memory in its quarantine, so resident size says nothing about leaks here.
#else
  EXPECT_LE(end, baseline + baseline / 10);
#endif
}

}  // namespace
}  // namespace swaptide
