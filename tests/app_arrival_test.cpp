// When arrivals are renamed, over a fake watch, fake timers and a clock the test moves: the
// "watch" switch, an arrival looked at by name at once, the coalescing of a burst the watch could
// not name, arrivals during a pass, entries in flight looked at again, Stop, and the watch's
// outages said once. No toolkit and no display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/swaptide_form.h"
#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/fake_directory_watch.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_form.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_hive.h"

namespace swaptide {
namespace {

using namespace std::chrono_literals;

const std::string kSource = "/srv/received";
const std::string kReceived = "H-000-MSG2__-MSG2_RSS_20240405_0815.nat";

// A fake file system whose opening runs a hook first: an arrival delivered while a pass runs.
class HookedFileSystem : public FakeFileSystem {
 public:
  std::function<void()> onOpen;

  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override {
    if (onOpen) onOpen();
    return FakeFileSystem::OpenDirectory(path);
  }
};

// The fixture's file system lent to the rules, so that the passes and the watch see one.
class LentFileSystem : public FileSystem {
 public:
  explicit LentFileSystem(FileSystem& owner) : owner_(owner) {}
  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override {
    return owner_.OpenDirectory(path);
  }
  bool IsDirectory(const std::string& path) override { return owner_.IsDirectory(path); }
  std::string WriterCheck(const std::string& path) override { return owner_.WriterCheck(path); }

 private:
  FileSystem& owner_;
};

class ArrivalRulesTest : public ::testing::Test {
 protected:
  ArrivalRulesTest() {
    files.directories[kSource].entries = {{kReceived, 100}};
    edit.NamedAs = "RSSsource";
    from.NamedAs = "FromSatellite";
    to.NamedAs = "ToSatellite";
  }

  // The window as a front-end builds it, shown, its directory set; scanning on unless told not.
  TFormRenameRSSfiles& Build(std::vector<std::string> arguments = {"swaptide", "-watch"},
                             bool run = true) {
    form = std::make_unique<TFormRenameRSSfiles>(
        window, window, FormControls{edit, from, to, scanTimer, startupTimer, arrivalTimer, watch},
        std::make_unique<LentFileSystem>(files), std::move(arguments), [this] { return now; });
    form->LoadControls();
    form->FormCreate();
    form->FormShow();
    edit.SetText(kSource);
    if (run) form->ButtonRunStopClick();
    return *form;
  }

  // Moves the clock on to `at` (from the test's start) and lets the system report that it dropped
  // what it had to tell: arrivals the watch cannot name.
  void OverflowAt(std::chrono::milliseconds at) {
    now = start + at;
    watch.Overflowed(watch.path);
  }
  // Makes entries under the watched prefix, with their time keys, as a receiver writes them.
  void Receive(const std::vector<FoundEntry>& entries) {
    for (const FoundEntry& entry : entries) files.directories[kSource].entries.push_back(entry);
  }
  int Listings() { return files.directories[kSource].listings; }
  // When the arrival timer will tick, from the test's start.
  std::chrono::milliseconds ArrivalTickAt() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - start) +
           std::chrono::milliseconds(arrivalTimer.Interval());
  }

  // First, so that it goes last: the form and its controls save their values as they go, and
  // must find a recording hive, not the user's store.
  ScopedRecordingHive store;
  FakeFormWindow window;
  FakeLabeledEdit edit{"LabeledEditSource"};
  FakeComboBox from{"ComboBoxFrom"};
  FakeComboBox to{"ComboBoxTo"};
  FakeTimer scanTimer;
  FakeTimer startupTimer;
  FakeTimer arrivalTimer;
  HookedFileSystem files;
  FakeDirectoryWatch watch{
      files,
      {[this](const Arrivals& a) { form->ArrivalWatchArrived(a); },
       [this](const std::string& reason) { form->ArrivalWatchLost(reason); },
       [this](const std::string& reason) { form->ArrivalWatchRemounted(reason); }}};
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::time_point(1h);
  std::chrono::steady_clock::time_point now = start;
  std::unique_ptr<TFormRenameRSSfiles> form;
};

TEST_F(ArrivalRulesTest, WithoutTheSwitchNothingIsWatchedAndPassesComeAsEver) {
  TFormRenameRSSfiles& f = Build({"swaptide", "-watching", "watch", "--watch"});
  EXPECT_EQ(watch.watchCalls, 0);
  EXPECT_EQ(scanTimer.Interval(), 300);
  f.TimerScanTimer();
  EXPECT_EQ(window.passes, 1);
  EXPECT_TRUE(scanTimer.Enabled());
  EXPECT_EQ(scanTimer.Interval(), 45000);
  EXPECT_EQ(arrivalTimer.starts, 0);
  f.ButtonRunStopClick();
  EXPECT_EQ(watch.watchCalls, 0);
  EXPECT_TRUE(window.watchMessages.empty());
}

TEST_F(ArrivalRulesTest, TheSwitchWatchesTheFromPrefixOnlyWhileScanning) {
  TFormRenameRSSfiles& f = Build({"swaptide", "/WATCH"}, false);
  EXPECT_EQ(watch.watchCalls, 0);

  f.ButtonRunStopClick();
  EXPECT_TRUE(watch.watching);
  EXPECT_EQ(watch.path, kSource);
  // The From satellite's names, never the To satellite's that our renames make.
  EXPECT_EQ(watch.prefix, "H-000-MSG2__-MSG2_RSS_");

  f.ButtonRunStopClick();
  EXPECT_FALSE(watch.watching);
  EXPECT_EQ(watch.watchCalls, 1);
}

struct BurstCase {
  const char* name;
  std::vector<std::chrono::milliseconds> arrivals;  // from the test's start
  std::chrono::milliseconds passAt;
};

// Arrivals told by name are renamed as soon as they are read, in the pass's order (oldest first,
// then by name), looked up by name alone: the directory is not listed, and the 45-second pass's
// countdown goes on.
TEST_F(ArrivalRulesTest, ArrivalsToldByNameAreRenamedAtOnceWithoutAListing) {
  TFormRenameRSSfiles& f = Build();
  f.TimerScanTimer();
  const int listings = Listings();
  const int scanStarts = scanTimer.starts;
  const std::string b = watch.prefix + "b";
  const std::string a = watch.prefix + "a";
  const std::string older = watch.prefix + "z-older";
  Receive({{b, 200}, {a, 200}, {older, 150}, {watch.prefix + "not told", 100}});

  watch.Changed(kSource, {b, a, older, b, watch.prefix + "never made"});
  EXPECT_EQ(window.passes, 2);
  EXPECT_EQ(window.pane, older + " => H-000-MSG3__-MSG3_RSS_z-older\n" + a +
                             " => H-000-MSG3__-MSG3_RSS_a\n" + b + " => H-000-MSG3__-MSG3_RSS_b");
  EXPECT_TRUE(window.title.ends_with(" UTC - 3 files renamed")) << window.title;
  EXPECT_EQ(Listings(), listings);
  EXPECT_EQ(scanTimer.starts, scanStarts);
  EXPECT_TRUE(scanTimer.Enabled());
  EXPECT_FALSE(arrivalTimer.Enabled());

  // Names no entry bears any more are no news: the pane and the title stay.
  watch.Changed(kSource, {b});
  EXPECT_EQ(window.passes, 2);
  EXPECT_TRUE(window.title.ends_with(" UTC - 3 files renamed")) << window.title;

  // The next whole pass finds what nobody told of.
  f.TimerScanTimer();
  EXPECT_EQ(window.pane, watch.prefix + "not told => H-000-MSG3__-MSG3_RSS_not told");
}

TEST_F(ArrivalRulesTest, AnOverflowBecomesOneWholePassAQuarterSecondAfterItsLastAtMostASecondLate) {
  const BurstCase cases[] = {
      {"one arrival", {0ms}, 250ms},
      {"a burst that pauses", {0ms, 100ms, 240ms}, 490ms},
      {"a steady stream", {0ms, 200ms, 400ms, 600ms, 800ms, 900ms, 990ms}, 1000ms},
      {"a stream begun late in the wait", {5000ms, 5249ms, 5498ms, 5747ms, 5996ms}, 6000ms},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    window = FakeFormWindow();
    arrivalTimer = FakeTimer();
    now = start;
    TFormRenameRSSfiles& f = Build();
    f.TimerScanTimer();  // the first pass: the scan timer now waits its 45 seconds
    const int passes = window.passes;

    for (const std::chrono::milliseconds at : c.arrivals) OverflowAt(at);
    EXPECT_EQ(window.passes, passes);
    EXPECT_TRUE(arrivalTimer.Enabled());
    EXPECT_EQ(ArrivalTickAt(), c.passAt);

    const int listings = Listings();
    f.TimerArrivalTimer();
    EXPECT_EQ(window.passes, passes + 1);
    EXPECT_EQ(Listings(), listings + 1);
    EXPECT_FALSE(arrivalTimer.Enabled());
  }
}

TEST_F(ArrivalRulesTest, TheScanTimerCountsFortyFiveSecondsFromEveryPassWhoeverStartedIt) {
  TFormRenameRSSfiles& f = Build();
  f.TimerScanTimer();
  const int starts = scanTimer.starts;

  // A whole pass an overflow brings starts the 45 seconds afresh.
  OverflowAt(10s);
  f.TimerArrivalTimer();
  EXPECT_EQ(window.passes, 2);
  EXPECT_TRUE(scanTimer.Enabled());
  EXPECT_EQ(scanTimer.Interval(), 45000);
  EXPECT_EQ(scanTimer.starts, starts + 1);

  // The scan timer's pass takes in a burst still waiting: no second pass for it.
  OverflowAt(20s);
  f.TimerScanTimer();
  EXPECT_EQ(window.passes, 3);
  EXPECT_FALSE(arrivalTimer.Enabled());

  // The next burst's limit counts from its own first arrival.
  OverflowAt(30s);
  EXPECT_EQ(arrivalTimer.Interval(), 250);
}

TEST_F(ArrivalRulesTest, ArrivalsWhileAPassRunsOnlyMakeOneMoreLookAndOneMorePassDue) {
  TFormRenameRSSfiles& f = Build();
  const std::string late = watch.prefix + "late";
  bool timerDuringPass = true;
  int passesDuringPass = 0;
  bool first = true;
  files.onOpen = [&] {
    if (!std::exchange(first, false)) return;
    Receive({{late, 300}});
    watch.Changed(kSource, late);
    OverflowAt(1s);
    OverflowAt(1100ms);
    timerDuringPass = arrivalTimer.Enabled();
    passesDuringPass = window.passes;
  };
  f.TimerScanTimer();
  EXPECT_FALSE(timerDuringPass);
  EXPECT_EQ(passesDuringPass, 0);
  EXPECT_EQ(window.passes, 1);
  // The name told meanwhile is looked at once the pass has ended; the pass renamed it already,
  // so that is no news.
  EXPECT_EQ(files.directories[kSource].lookedUp, std::vector<std::string>{late});
  EXPECT_EQ(window.pane, kReceived + " => H-000-MSG3__-MSG3_RSS_20240405_0815.nat\n" + late +
                             " => H-000-MSG3__-MSG3_RSS_late");
  // Due after the pass, as a burst that starts then.
  EXPECT_TRUE(arrivalTimer.Enabled());
  EXPECT_EQ(arrivalTimer.Interval(), 250);

  f.TimerArrivalTimer();
  EXPECT_EQ(window.passes, 2);
  EXPECT_FALSE(arrivalTimer.Enabled());
}

// A writer's close is not always reported, so a pass that left a file in flight looks at it
// again, by its name alone, two seconds later, until none is left; its close's event asks the
// same.
TEST_F(ArrivalRulesTest, EntriesLeftInFlightAreLookedAtAloneUntilNoneIsLeft) {
  files.directories[kSource].beingWritten = {kReceived};
  TFormRenameRSSfiles& f = Build();
  f.TimerScanTimer();
  EXPECT_EQ(window.pane, "Still being written: " + kReceived);
  EXPECT_TRUE(arrivalTimer.Enabled());
  EXPECT_EQ(arrivalTimer.Interval(), 2000);
  const int listings = Listings();
  Receive({{watch.prefix + "other", 50}});

  f.TimerArrivalTimer();
  EXPECT_EQ(window.passes, 2);
  EXPECT_EQ(window.pane, "Still being written: " + kReceived);
  EXPECT_TRUE(arrivalTimer.Enabled());
  EXPECT_EQ(arrivalTimer.Interval(), 2000);

  files.directories[kSource].beingWritten.clear();
  f.TimerArrivalTimer();
  EXPECT_EQ(window.passes, 3);
  EXPECT_EQ(window.pane, kReceived + " => H-000-MSG3__-MSG3_RSS_20240405_0815.nat");
  EXPECT_FALSE(arrivalTimer.Enabled());
  EXPECT_EQ(Listings(), listings);

  // One told by name and left in flight is looked at again too; its close brings it sooner.
  const std::string held = watch.prefix + "held";
  Receive({{held, 400}});
  files.directories[kSource].beingWritten = {held};
  watch.Changed(kSource, held);
  EXPECT_EQ(window.pane, "Still being written: " + held);
  EXPECT_EQ(arrivalTimer.Interval(), 2000);
  files.directories[kSource].beingWritten.clear();
  watch.Changed(kSource, held);
  EXPECT_EQ(window.pane, held + " => H-000-MSG3__-MSG3_RSS_held");
  f.TimerArrivalTimer();
  EXPECT_EQ(window.pane, held + " => H-000-MSG3__-MSG3_RSS_held");
  EXPECT_FALSE(arrivalTimer.Enabled());
  EXPECT_EQ(Listings(), listings);

  // Without the watch the 45-second pass is the next look.
  files.directories[kSource].entries = {{kReceived, 100}};
  files.directories[kSource].beingWritten = {kReceived};
  window = FakeFormWindow();
  arrivalTimer = FakeTimer();
  Build({"swaptide"}).TimerScanTimer();
  EXPECT_EQ(window.passes, 1);
  EXPECT_FALSE(arrivalTimer.Enabled());
}

TEST_F(ArrivalRulesTest, StopCancelsBothTimersAndATickOnItsWayRunsNoPass) {
  TFormRenameRSSfiles& f = Build();
  f.TimerScanTimer();
  OverflowAt(1s);

  f.ButtonRunStopClick();
  EXPECT_FALSE(scanTimer.Enabled());
  EXPECT_FALSE(arrivalTimer.Enabled());
  EXPECT_FALSE(watch.watching);
  f.TimerArrivalTimer();
  EXPECT_EQ(window.passes, 1);

  // Nor does one that comes after a close has begun, nor an arrival by name then.
  f.ButtonRunStopClick();
  OverflowAt(2s);
  window.closeRequested = true;
  f.TimerArrivalTimer();
  Receive({{watch.prefix + "late", 1}});
  watch.Changed(kSource, watch.prefix + "late");
  EXPECT_EQ(window.passes, 1);
}

TEST_F(ArrivalRulesTest, APassThatThrowsStopsTheWatchWithScanning) {
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "a look by name" : "a whole pass");
    TFormRenameRSSfiles& f = Build();
    files.onOpen = [] { throw std::bad_alloc(); };
    if (byName) {
      EXPECT_THROW(watch.Changed(kSource, kReceived), std::bad_alloc);
    } else {
      OverflowAt(1s);
      EXPECT_THROW(f.TimerArrivalTimer(), std::bad_alloc);
    }
    files.onOpen = nullptr;
    EXPECT_FALSE(f.FRunning);
    EXPECT_FALSE(watch.watching);
    EXPECT_FALSE(scanTimer.Enabled());
    EXPECT_FALSE(arrivalTimer.Enabled());
  }
}

// A directory not there yet (a share mounted late) is no failure of the watch: the nearest folder
// that is there is watched for its next part, one folder at a time, and once the directory
// appears a pass comes at once and watches it.
TEST_F(ArrivalRulesTest, AMissingDirectoryIsAwaitedThroughItsNearestFolder) {
  const std::string gone = "/srv/late/rss";
  files.directories["/srv"];
  TFormRenameRSSfiles& f = Build({"swaptide", "-watch"}, false);
  edit.SetText(gone);
  f.ButtonRunStopClick();
  EXPECT_TRUE(window.watchMessages.empty());
  EXPECT_EQ(watch.path, "/srv");
  EXPECT_EQ(watch.prefix, "late");

  f.TimerScanTimer();
  EXPECT_EQ(window.title.substr(window.title.size() - 5), "error");
  files.directories["/srv/late"];
  watch.Changed("/srv", "late");
  f.TimerArrivalTimer();
  EXPECT_EQ(window.passes, 2);
  EXPECT_EQ(watch.path, "/srv/late");
  EXPECT_EQ(watch.prefix, "rss");

  files.directories[gone].entries = {{kReceived, 100}};
  watch.Changed("/srv/late", "rss");
  f.TimerArrivalTimer();
  EXPECT_EQ(window.passes, 3);
  EXPECT_TRUE(watch.watching);
  EXPECT_EQ(watch.path, gone);
  EXPECT_EQ(window.pane, kReceived + " => H-000-MSG3__-MSG3_RSS_20240405_0815.nat");
  EXPECT_TRUE(window.watchMessages.empty());

  // Taken away again: said once, and awaited as before.
  files.directories.erase(gone);
  watch.Removed(gone);
  EXPECT_EQ(window.watchMessages.size(), 1u);
  f.TimerScanTimer();
  EXPECT_EQ(watch.path, "/srv/late");
  EXPECT_EQ(window.watchMessages.size(), 1u);
}

// The share that brings the directory mounted on its folder, which is awaited: the directory is
// watched at once, and a pass comes for what the share holds.
TEST_F(ArrivalRulesTest, AShareMountedOnTheAwaitedFolderBringsTheDirectory) {
  const std::string late = "/srv/share/rss";
  files.directories["/srv/share"];
  TFormRenameRSSfiles& f = Build({"swaptide", "-watch"}, false);
  window.unattended = true;
  edit.SetText(late);
  f.ButtonRunStopClick();
  EXPECT_EQ(watch.path, "/srv/share");

  files.directories[late].entries = {{kReceived, 100}};
  watch.Remount("a file system was mounted on it");
  EXPECT_TRUE(watch.watching);
  EXPECT_EQ(watch.path, late);
  EXPECT_EQ(watch.prefix, "H-000-MSG2__-MSG2_RSS_");
  ASSERT_TRUE(arrivalTimer.Enabled());
  f.TimerArrivalTimer();
  EXPECT_EQ(window.pane, kReceived + " => H-000-MSG3__-MSG3_RSS_20240405_0815.nat");
  EXPECT_TRUE(window.watchMessages.empty());
  for (const std::string& line : window.said) EXPECT_EQ(line.find("anew"), std::string::npos);
}

TEST_F(ArrivalRulesTest, ALostWatchIsSaidOnceEachTimeAndSetUpAgainByTheNextPass) {
  TFormRenameRSSfiles& f = Build();
  for (int outage = 1; outage <= 2; ++outage) {
    watch.Lose("the directory was deleted or moved away");
    ASSERT_EQ(window.watchMessages.size(), std::size_t(outage));
    EXPECT_EQ(window.watchMessages.back(),
              "Cannot watch /srv/received for arrivals: the directory was deleted or moved away; "
              "passes go on every 45 seconds");
    f.TimerScanTimer();
    EXPECT_TRUE(watch.watching);
  }

  // A watch the system refuses is tried after every pass that can read the directory, and said
  // only the first time.
  watch.refusal = "the system's limit of watches is reached";
  watch.Lose("the file system was unmounted");
  f.TimerScanTimer();
  f.TimerScanTimer();
  EXPECT_EQ(watch.watchCalls, 5);
  EXPECT_EQ(window.watchMessages.size(), 3u);
  // Switching on again says it again.
  f.ButtonRunStopClick();
  f.ButtonRunStopClick();
  ASSERT_EQ(window.watchMessages.size(), 4u);
  EXPECT_EQ(window.watchMessages.back(),
            "Cannot watch /srv/received for arrivals: the system's limit of watches is reached; "
            "passes go on every 45 seconds");
}

// Some systems never tell a watch that its directory has gone: the pass that cannot read it does.
TEST_F(ArrivalRulesTest, APassThatCannotReadTheWatchedDirectoryCountsTheWatchLost) {
  TFormRenameRSSfiles& f = Build();
  files.directories.erase(kSource);
  f.TimerScanTimer();
  EXPECT_FALSE(watch.watching);
  EXPECT_EQ(window.watchMessages,
            std::vector<std::string>{"Cannot watch /srv/received for arrivals: the directory "
                                     "cannot be read; passes go on every 45 seconds"});
  f.TimerScanTimer();
  EXPECT_EQ(window.watchMessages.size(), 1u);

  files.directories[kSource];
  f.TimerScanTimer();
  EXPECT_TRUE(watch.watching);
  EXPECT_EQ(window.watchMessages.size(), 1u);
}

// A mount on the watched directory: the watch is on what is there now, which nobody has looked
// at yet, so a pass comes as soon as it would for an arrival; said once each time.
TEST_F(ArrivalRulesTest, AMountUnderTheWatchIsSaidOnceAndBringsAPassAsAnArrivalWould) {
  TFormRenameRSSfiles& f = Build();
  window.unattended = true;
  f.TimerScanTimer();
  const int passes = window.passes;
  for (const std::string reason :
       {"a file system was mounted on it", "its file system was unmounted"}) {
    SCOPED_TRACE(reason);
    window.said.clear();
    watch.Remount(reason);
    EXPECT_EQ(window.said,
              std::vector<std::string>{"Watching /srv/received anew for arrivals: " + reason});
    ASSERT_TRUE(arrivalTimer.Enabled());
    f.TimerArrivalTimer();
  }
  EXPECT_EQ(window.passes, passes + 2);
  EXPECT_TRUE(watch.watching);
  EXPECT_TRUE(window.watchMessages.empty());
}

// With the switch the status file says whether the watch works: as the pass left it, and at once
// when the watch stops working between passes.
TEST_F(ArrivalRulesTest, TheStatusFileSaysWhetherTheWatchIsUp) {
  const std::filesystem::path status =
      std::filesystem::temp_directory_path() /
      ("swaptide-watch-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".prom");
  auto hive = std::make_shared<RecordingHive>();
  hive->Put("Software\\Merrowdale\\swaptide", "StatusFile", StringValue(status.string()));
  SetHiveProvider([hive](RootKey) { return hive; });
  TFormRenameRSSfiles& f = Build();
  f.TimerScanTimer();
  EXPECT_NE(FileBytes(status).find("\nswaptide_watch_up 1\n"), std::string::npos);
  watch.Lose("the directory was deleted");
  EXPECT_NE(FileBytes(status).find("\nswaptide_watch_up 0\n"), std::string::npos);
  f.TimerScanTimer();
  EXPECT_NE(FileBytes(status).find("\nswaptide_watch_up 1\n"), std::string::npos);
  files.directories.erase(kSource);
  f.TimerScanTimer();
  EXPECT_NE(FileBytes(status).find("\nswaptide_watch_up 0\n"), std::string::npos);
  f.ButtonRunStopClick();
  EXPECT_NE(FileBytes(status).find("\nswaptide_watch_up 0\n"), std::string::npos);
  std::filesystem::remove(status);
}

TEST_F(ArrivalRulesTest, TheWatchFollowsTheDirectoryTextAtOnceAndTheFromSatelliteAfterAPass) {
  const std::string other = "/srv/other";
  files.directories[other];
  TFormRenameRSSfiles& f = Build();
  const int calls = watch.watchCalls;

  edit.SetText(other);
  f.LabeledEditSourceChange();
  EXPECT_EQ(watch.path, other);
  EXPECT_EQ(watch.watchCalls, calls + 1);
  // A change that leaves the text as watched sets nothing up.
  f.LabeledEditSourceChange();
  EXPECT_EQ(watch.watchCalls, calls + 1);

  from.SetItemIndex(3);
  f.TimerScanTimer();
  EXPECT_EQ(watch.prefix, "H-000-MSG4__-MSG4_RSS_");

  // Scanning off: the text is watched from the next Run.
  f.ButtonRunStopClick();
  edit.SetText(kSource);
  f.LabeledEditSourceChange();
  EXPECT_FALSE(watch.watching);
  f.ButtonRunStopClick();
  EXPECT_EQ(watch.path, kSource);
}

}  // namespace
}  // namespace swaptide
