// The main window's rules over fake timers, a fake window and fake controls: Run/Stop and the scan
// timer, the pass into the pane and the title, the start-up check and its switches, the defaults
// at show, and what closing writes. No toolkit and no display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <vector>

#include "app/swaptide_form.h"
#include "settings/hive_location.h"
#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/fake_directory_watch.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_form.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_hive.h"
#include "tests/support/recording_notices.h"
#include "tests/support/throwing_file_system.h"

namespace swaptide {
namespace {

const std::string kKey = "Software\\Merrowdale\\swaptide";
const std::string kSource = "/srv/received";

class FormRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the window's layout names them.
    edit.NamedAs = "RSSsource";
    from.NamedAs = "FromSatellite";
    to.NamedAs = "ToSatellite";
  }

  // The window as a front-end builds it: rules over the controls, the controls loaded, created.
  TFormRenameRSSfiles& Build(std::vector<std::string> arguments = {"swaptide"},
                             std::unique_ptr<FileSystem> fileSystem = nullptr) {
    if (!fileSystem) {
      auto fake = std::make_unique<FakeFileSystem>();
      fake->directories[kSource].entries = {{"H-000-MSG2__-MSG2_RSS_20240405_0815.nat", 100}};
      files = fake.get();
      fileSystem = std::move(fake);
    }
    form = std::make_unique<TFormRenameRSSfiles>(
        window, window, FormControls{edit, from, to, scanTimer, startupTimer, arrivalTimer, watch},
        std::move(fileSystem), std::move(arguments), clock, &notices,
        [this](std::chrono::milliseconds time) {
          pauses.push_back({time, form->FRunning, window.minimizeCalls});
        });
    form->LoadControls();
    form->FormCreate();
    return *form;
  }

  // The command line of a program started with `switches`.
  static std::vector<std::string> WithProgram(const std::vector<std::string>& switches) {
    std::vector<std::string> arguments{"swaptide"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    return arguments;
  }

  std::optional<std::int32_t> StoredInteger(const std::string& name) const {
    const auto value = hive->Get(kKey, name);
    return value ? DwordFrom(*value) : std::nullopt;
  }

  // First, so that it goes last: the form and its controls save their values as they go, and
  // must find the recording hive, not the user's store.
  ScopedRecordingHive store;
  std::shared_ptr<RecordingHive> hive = store.hive;
  FakeFormWindow window;
  FakeLabeledEdit edit{"LabeledEditSource"};
  FakeComboBox from{"ComboBoxFrom"};
  FakeComboBox to{"ComboBoxTo"};
  FakeTimer scanTimer;
  FakeTimer startupTimer;
  // No test here gives the "watch" switch (app_arrival_test does): the watch sees no directory.
  FakeTimer arrivalTimer;
  FakeFileSystem noDirectories;
  FakeDirectoryWatch watch{noDirectories, {}};
  FakeFileSystem* files = nullptr;
  SteadyClock clock = std::chrono::steady_clock::now;
  RecordingNotices notices;
  std::unique_ptr<TFormRenameRSSfiles> form;
  // Each pause the rules made, with what the switches had done by then.
  struct PauseMade {
    std::chrono::milliseconds time;
    bool scanning;
    int minimizeCalls;
  };
  std::vector<PauseMade> pauses;
};

TEST_F(FormRulesTest, RunArmsTheFirstPassAndStopCancelsIt) {
  TFormRenameRSSfiles& f = Build();
  f.FormShow();
  edit.text = kSource;

  f.ButtonRunStopClick();
  EXPECT_TRUE(f.FRunning);
  EXPECT_EQ(window.caption, "Stop");
  EXPECT_TRUE(scanTimer.Enabled());
  EXPECT_EQ(scanTimer.Interval(), 300);

  f.ButtonRunStopClick();
  EXPECT_FALSE(f.FRunning);
  EXPECT_EQ(window.caption, "Run");
  EXPECT_FALSE(scanTimer.Enabled());

  // A tick already on its way when Stop was pressed runs no pass and stays off.
  f.TimerScanTimer();
  EXPECT_EQ(window.passes, 0);
  EXPECT_FALSE(scanTimer.Enabled());
  EXPECT_EQ(files->directories[kSource].entries[0].name, "H-000-MSG2__-MSG2_RSS_20240405_0815.nat");

  // Switching on again always starts with the short wait.
  f.ButtonRunStopClick();
  EXPECT_EQ(scanTimer.Interval(), 300);
}

TEST_F(FormRulesTest, ATickRenamesIntoThePaneAndTitleThenWaitsFortyFiveSeconds) {
  TFormRenameRSSfiles& f = Build();
  f.FormShow();
  edit.text = kSource;
  f.ButtonRunStopClick();

  f.TimerScanTimer();
  EXPECT_EQ(files->directories[kSource].entries[0].name, "H-000-MSG3__-MSG3_RSS_20240405_0815.nat");
  EXPECT_EQ(window.passes, 1);
  EXPECT_EQ(window.pane,
            "H-000-MSG2__-MSG2_RSS_20240405_0815.nat => H-000-MSG3__-MSG3_RSS_20240405_0815.nat");
  EXPECT_TRUE(window.title.starts_with("Swaptide  ")) << window.title;
  EXPECT_TRUE(window.title.ends_with(" UTC - 1 files renamed")) << window.title;
  // Each line is told as its rename is done, while the pane still shows what it showed.
  EXPECT_EQ(window.passLines,
            std::vector<std::string>{"H-000-MSG2__-MSG2_RSS_20240405_0815.nat => "
                                     "H-000-MSG3__-MSG3_RSS_20240405_0815.nat | pane: Actions "
                                     "appear here"});
  EXPECT_TRUE(scanTimer.Enabled());
  EXPECT_EQ(scanTimer.Interval(), 45000);

  f.TimerScanTimer();
  EXPECT_EQ(window.passLines.size(), 1u) << "a pass that found nothing has no line to tell";
  EXPECT_EQ(window.pane, "No files found");
  EXPECT_TRUE(window.title.ends_with(" UTC - no files found")) << window.title;
}

// A failure that escapes a pass ends an unattended program with a failure, since nobody would
// press Run again; on a screen the program goes on, and Run starts it again.
TEST_F(FormRulesTest, APassThatThrowsSwitchesScanningOffAndEndsAnUnattendedProgram) {
  for (const bool unattended : {false, true}) {
    SCOPED_TRACE(unattended);
    window = FakeFormWindow();
    window.unattended = unattended;
    TFormRenameRSSfiles& f =
        Build({"swaptide"},
              std::make_unique<ThrowingFileSystem>(std::make_exception_ptr(std::bad_alloc())));
    f.FormShow();
    f.ButtonRunStopClick();

    // The front-end shows what escapes; scanning must not go on saying "Stop" meanwhile.
    EXPECT_THROW(f.TimerScanTimer(), std::bad_alloc);
    EXPECT_EQ(window.exits, unattended ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_FALSE(f.FRunning);
    EXPECT_EQ(window.caption, "Run");
    EXPECT_FALSE(scanTimer.Enabled());

    f.ButtonRunStopClick();
    EXPECT_TRUE(scanTimer.Enabled());
  }
}

TEST_F(FormRulesTest, ACloseThatHasBegunStartsNoPass) {
  TFormRenameRSSfiles& f = Build();
  f.FormShow();
  edit.text = kSource;
  f.ButtonRunStopClick();
  window.closeRequested = true;

  f.TimerScanTimer();
  EXPECT_EQ(window.passes, 0);
  EXPECT_EQ(files->directories[kSource].entries[0].name, "H-000-MSG2__-MSG2_RSS_20240405_0815.nat");
}

struct StartupCase {
  const char* name;
  std::string source;
  std::vector<std::string> switches;
  bool alreadyMinimized;
  bool scanning;
  bool minimizes;
};

TEST_F(FormRulesTest, TheStartupCheckHonoursTheSwitchesOnlyForAnExistingDirectory) {
  const StartupCase cases[] = {
      {"plain", kSource, {}, false, false, false},
      {"start", kSource, {"-start"}, false, true, false},
      {"min and start", kSource, {"/min", "/START"}, false, true, true},
      {"min when minimised already", kSource, {"-Min"}, true, false, false},
      {"missing directory", "/srv/gone", {"-start", "-min"}, false, false, false},
      {"empty source", "", {"-start", "-min"}, false, false, false},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    window = FakeFormWindow();
    window.minimized = c.alreadyMinimized;
    scanTimer = FakeTimer();
    pauses.clear();
    TFormRenameRSSfiles& f = Build(WithProgram(c.switches));
    // The check counts from the moment the window is built.
    EXPECT_TRUE(startupTimer.Enabled());
    EXPECT_EQ(startupTimer.Interval(), 300);
    edit.text = c.source;

    f.TimerStartupTimer();
    EXPECT_FALSE(startupTimer.Enabled());
    EXPECT_EQ(f.FRunning, c.scanning);
    EXPECT_EQ(window.caption, c.scanning ? "Stop" : "Run");
    EXPECT_EQ(scanTimer.Enabled(), c.scanning);
    EXPECT_EQ(window.minimizeCalls, c.minimizes ? 1 : 0);
    if (c.source == kSource) {
      EXPECT_TRUE(window.messages.empty());
      // One second, after "start" has begun scanning and before "min" minimises.
      ASSERT_EQ(pauses.size(), 1u);
      EXPECT_EQ(pauses[0].time, std::chrono::seconds(1));
      EXPECT_EQ(pauses[0].scanning, c.scanning);
      EXPECT_EQ(pauses[0].minimizeCalls, 0);
    } else {
      EXPECT_TRUE(pauses.empty());
      ASSERT_EQ(window.messages.size(), 1u);
      EXPECT_EQ(window.messages[0],
                "Please select the directory where the RSS received data can be found e.g. "
                "EUMETCast\\Received\\RSS");
    }
  }
}

TEST_F(FormRulesTest, ShowingPicksTheDefaultSatellitesOnlyWhereNoneIsSelected) {
  hive->Put(kKey, "ToSatellite", DwordValue(3));
  TFormRenameRSSfiles& f = Build();
  EXPECT_EQ(from.index, -1);
  EXPECT_EQ(to.index, 3);

  f.FormShow();
  EXPECT_EQ(from.Text(), "MSG2");
  EXPECT_EQ(to.Text(), "MSG4");
  // The default is recorded as if the user had left the list, and written at the close.
  f.Close();
  EXPECT_EQ(StoredInteger("FromSatellite"), 1);
  EXPECT_EQ(StoredInteger("ToSatellite"), 3);
}

TEST_F(FormRulesTest, ClosingWritesThePlacementThenTheControlsInReverseOrderOfCreation) {
  TFormRenameRSSfiles& f = Build();
  f.FormShow();
  edit.SetText(kSource);
  ASSERT_TRUE(hive->writes.empty());

  f.Close();
  std::vector<std::string> names;
  for (const RecordingHive::Write& write : hive->writes) names.push_back(write.name);
  EXPECT_EQ(names, (std::vector<std::string>{"FormState", "FormLeft", "FormTop", "FormWidth",
                                             "FormHeight", "FormClientWidth", "FormClientHeight",
                                             "ToSatellite", "FromSatellite", "RSSsource"}));
  EXPECT_EQ(hive->Get(kKey, "RSSsource"), StringValue(kSource));
}

// With every value stored, the close writes only what this run changed, in the usual order and
// in one transaction, and leaves alone what someone else changed meanwhile.
TEST_F(FormRulesTest, ClosingWritesWhatThisRunChangedAndKeepsTheRest) {
  // The placement the fake window has.
  const std::pair<const char*, std::int32_t> placement[] = {
      {"FormState", 0},    {"FormLeft", 10},         {"FormTop", 10},          {"FormWidth", 892},
      {"FormHeight", 527}, {"FormClientWidth", 884}, {"FormClientHeight", 497}};
  for (const auto& [name, value] : placement) hive->Put(kKey, name, DwordValue(value));
  hive->Put(kKey, "RSSsource", StringValue(kSource));
  hive->Put(kKey, "FromSatellite", DwordValue(1));
  hive->Put(kKey, "ToSatellite", DwordValue(2));
  TFormRenameRSSfiles& f = Build();
  f.FormShow();
  // Meanwhile another program: the directory, and To, which the user then changes too.
  hive->Put(kKey, "RSSsource", StringValue("/srv/elsewhere"));
  hive->Put(kKey, "ToSatellite", DwordValue(0));
  window.normal.top = 200;
  window.normal.width = 600;
  to.index = 3;
  f.ComboBoxToMouseLeave();
  f.Close();

  std::vector<std::string> names;
  for (const RecordingHive::Write& write : hive->writes) names.push_back(write.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"FormTop", "FormWidth", "FormClientWidth", "ToSatellite"}));
  EXPECT_EQ(hive->transactions, 1);
  EXPECT_EQ(hive->Get(kKey, "RSSsource"), StringValue("/srv/elsewhere"));
  EXPECT_EQ(StoredInteger("ToSatellite"), 3);
  EXPECT_EQ(StoredInteger("FormTop"), 200);
}

TEST_F(FormRulesTest, OnlyTheMouseLeavingTheDirectoryFieldWritesBeforeTheClose) {
  TFormRenameRSSfiles& f = Build();
  f.FormShow();
  edit.SetText(kSource);
  from.index = 3;

  f.ComboBoxFromMouseLeave();
  EXPECT_TRUE(hive->writes.empty());
  f.LabeledEditSourceMouseLeave();
  ASSERT_EQ(hive->writes.size(), 1u);
  EXPECT_EQ(hive->writes[0].name, "RSSsource");

  f.Close();
  EXPECT_EQ(StoredInteger("FromSatellite"), 3);
}

// A directory pasted in quotes, with a space after it, is scanned and watched as the directory
// it names, and stored as it was typed.
TEST_F(FormRulesTest, AQuotedDirectoryIsScannedWithoutItsQuotesAndStoredAsTyped) {
  const std::string typed = "\"" + kSource + "\" ";
  hive->Put(kKey, "RSSsource", StringValue(typed));
  TFormRenameRSSfiles& f = Build(WithProgram({"-start"}));
  f.FormShow();
  ASSERT_EQ(edit.Text(), typed);
  f.TimerStartupTimer();
  ASSERT_TRUE(f.FRunning) << "the start-up check did not find the directory";
  f.TimerScanTimer();
  EXPECT_EQ(files->directories[kSource].entries[0].name, "H-000-MSG3__-MSG3_RSS_20240405_0815.nat");
  f.Close();
  EXPECT_EQ(hive->Get(kKey, "RSSsource"), StringValue(typed));
}

// A folder of its own under the system's temporary one, removed with what it holds.
struct TemporaryFolder {
  TemporaryFolder()
      : path(std::filesystem::temp_directory_path() /
             ("swaptide-status-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    std::filesystem::create_directories(path);
  }
  ~TemporaryFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// Whether `text` holds the sample line "<name> <value>".
bool HasSample(const std::string& text, const std::string& name, const std::string& value) {
  return ("\n" + text).find("\n" + name + " " + value + "\n") != std::string::npos;
}

// Where the StatusFile value names a file, each pass replaces it with the counts since the start
// and the state it leaves; stopping says scanning is off.
TEST_F(FormRulesTest, EveryPassWritesTheStatusFileWithItsCounts) {
  const TemporaryFolder folder;
  const std::filesystem::path status = folder.path / "swaptide.prom";
  hive->Put(kKey, "StatusFile", StringValue(status.string()));
  TFormRenameRSSfiles& f = Build();
  scanTimer.onTick = [&f] { f.TimerScanTimer(); };
  f.FormShow();
  auto& entries = files->directories[kSource].entries;
  // Its new name is taken: refused at every pass.
  entries.push_back({"H-000-MSG2__-MSG2_RSS_taken", 90});
  entries.push_back({"H-000-MSG3__-MSG3_RSS_taken", 90});
  entries.push_back({"H-000-MSG2__-MSG2_RSS_arriving", 120});
  files->directories[kSource].beingWritten.insert("H-000-MSG2__-MSG2_RSS_arriving");
  edit.text = kSource;
  f.ButtonRunStopClick();
  EXPECT_FALSE(std::filesystem::exists(status)) << "written after a pass, not before";

  const double before =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  scanTimer.Advance(300);
  std::string text = FileBytes(status);
  EXPECT_TRUE(HasSample(text, "swaptide_files_renamed_total", "1")) << text;
  EXPECT_TRUE(HasSample(text, "swaptide_rename_errors_total", "1")) << text;
  EXPECT_TRUE(HasSample(text, "swaptide_files_waiting", "2")) << "refused, still being written";
  EXPECT_TRUE(HasSample(text, "swaptide_directory_readable", "1")) << text;
  EXPECT_TRUE(HasSample(text, "swaptide_scanning", "1")) << text;
  EXPECT_EQ(text.find("swaptide_watch_up"), std::string::npos) << "only with the watch switch";
  const std::string stamp = "\nswaptide_last_pass_timestamp_seconds ";
  ASSERT_NE(text.find(stamp), std::string::npos) << text;
  const double ended = std::stod(text.substr(text.find(stamp) + stamp.size()));
  EXPECT_GE(ended, before - 0.001);
  EXPECT_LE(ended, before + 60);

  entries.push_back({"H-000-MSG2__-MSG2_RSS_20240405_0830.nat", 110});
  files->directories[kSource].beingWritten.clear();
  scanTimer.Advance(45000);
  text = FileBytes(status);
  EXPECT_TRUE(HasSample(text, "swaptide_files_renamed_total", "3")) << text;
  EXPECT_TRUE(HasSample(text, "swaptide_rename_errors_total", "2")) << text;
  EXPECT_TRUE(HasSample(text, "swaptide_files_waiting", "1")) << text;

  files->directories.erase(kSource);
  scanTimer.Advance(45000);
  text = FileBytes(status);
  EXPECT_TRUE(HasSample(text, "swaptide_directory_readable", "0")) << text;
  EXPECT_TRUE(HasSample(text, "swaptide_files_waiting", "0")) << text;
  EXPECT_TRUE(HasSample(text, "swaptide_rename_errors_total", "2")) << text;

  f.ButtonRunStopClick();
  EXPECT_TRUE(HasSample(FileBytes(status), "swaptide_scanning", "0"));
  EXPECT_TRUE(window.statusFileMessages.empty());
}

// A status file that cannot be written is said once, and the passes go on.
TEST_F(FormRulesTest, AStatusFileThatCannotBeWrittenIsSaidOnceAndThePassesGoOn) {
  const TemporaryFolder folder;
  const std::filesystem::path status = folder.path / "missing" / "swaptide.prom";
  hive->Put(kKey, "StatusFile", StringValue(status.string()));
  TFormRenameRSSfiles& f = Build();
  scanTimer.onTick = [&f] { f.TimerScanTimer(); };
  f.FormShow();
  edit.text = kSource;
  f.ButtonRunStopClick();
  scanTimer.Advance(300 + 45000);
  EXPECT_EQ(window.passes, 2);
  ASSERT_EQ(window.statusFileMessages.size(), 1u);
  EXPECT_TRUE(window.statusFileMessages[0].starts_with("Cannot write the status file " +
                                                       status.string() + ": "))
      << window.statusFileMessages[0];
  EXPECT_TRUE(scanTimer.Enabled());
}

}  // namespace
}  // namespace swaptide

namespace swaptide {
namespace {

// Where nobody sees the window the start says what it scans, and a start that nobody could ever
// make work (no directory, with the switch to scan) ends the program with a failure; the
// supervisor hears the program is ready only where it stays.
TEST_F(FormRulesTest, AnUnattendedStartSaysWhatItDoesAndFailsWithoutADirectory) {
  const std::string startup =
      "Directory /srv/received, from MSG2 to MSG3, arrivals not watched, "
      "settings in " +
      HiveLocation(RootKey::kCurrentUser);
  const std::string off = "Scanning stays off until the program is started with -start.";
  const std::string check = "Writer check for /srv/received: the fake's own";
  const struct {
    const char* name;
    bool unattended;
    std::string source;
    std::vector<std::string> switches;
    std::vector<std::string> said;
    std::vector<int> exits;
    bool ready;
  } cases[] = {
      {"start", true, kSource, {"-start"}, {startup, check}, {}, true},
      {"no start", true, kSource, {}, {startup, check, off}, {}, true},
      // Set but not there yet (a share mounted late): the passes wait for it.
      {"missing, start",
       true,
       "/srv/gone",
       {"-start"},
       {"Directory /srv/gone" + startup.substr(startup.find(','))},
       {},
       true},
      {"nothing set, start",
       true,
       "",
       {"-start"},
       {"No directory set" + startup.substr(startup.find(','))},
       {6},
       false},
      {"missing, no start",
       true,
       "/srv/gone",
       {},
       {"Directory /srv/gone" + startup.substr(startup.find(',')), off},
       {},
       true},
      {"on a screen", false, "/srv/gone", {"-start"}, {}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window = FakeFormWindow();
    window.unattended = c.unattended;
    notices = RecordingNotices();
    TFormRenameRSSfiles& f = Build(WithProgram(c.switches));
    f.FormShow();
    edit.text = c.source;

    f.TimerStartupTimer();
    EXPECT_EQ(window.said, c.said);
    EXPECT_EQ(window.exits, c.exits);
    EXPECT_EQ(window.messages.size(), c.exits.size() + (c.unattended ? 0 : 1));
    EXPECT_EQ(f.FRunning, c.unattended && c.exits.empty() && !c.switches.empty());
    EXPECT_EQ(notices.told,
              c.ready ? std::vector<std::string>{"READY"} : std::vector<std::string>{});
  }
}

// Which writer check is in force is said once for each directory scanned: at the start for the
// one there, and before the first pass over any other, however many passes follow.
TEST_F(FormRulesTest, TheWriterCheckIsSaidOnceForEachDirectoryScanned) {
  window.unattended = true;
  TFormRenameRSSfiles& f = Build(WithProgram({}));
  files->directories["/srv/later"];
  files->writerCheck = "the kernel's lease";
  scanTimer.onTick = [&f] { f.TimerScanTimer(); };
  f.FormShow();
  edit.text = "/srv/gone";
  f.TimerStartupTimer();
  f.ButtonRunStopClick();
  scanTimer.Advance(300);
  EXPECT_EQ(window.passes, 1);
  for (const std::string& directory : {kSource, std::string("/srv/later"), kSource}) {
    edit.text = directory;
    scanTimer.Advance(45000);
    scanTimer.Advance(45000);
  }
  std::vector<std::string> checks;
  for (const std::string& line : window.said) {
    if (line.starts_with("Writer check")) checks.push_back(line);
  }
  EXPECT_EQ(checks, (std::vector<std::string>{
                        "Writer check for /srv/received: the kernel's lease",
                        "Writer check for /srv/later: the kernel's lease",
                        "Writer check for /srv/received: the kernel's lease",
                    }));
  EXPECT_EQ(window.passes, 7);
}

// A directory that cannot be read at an unattended "start" launch (a share not mounted yet) keeps
// the program up: the supervisor's status says why, monitors read that it cannot be read, and
// the first pass that can read it renames its files.
TEST_F(FormRulesTest, AnUnreadableDirectoryAtAnUnattendedStartIsWaitedFor) {
  const TemporaryFolder folder;
  const std::filesystem::path status = folder.path / "swaptide.prom";
  hive->Put(kKey, "StatusFile", StringValue(status.string()));
  window.unattended = true;
  TFormRenameRSSfiles& f = Build(WithProgram({"-start"}));
  files->directories[kSource].listingFailsAfter = 0;
  f.FormShow();
  edit.text = kSource;
  f.TimerStartupTimer();
  f.TimerScanTimer();
  EXPECT_TRUE(window.pane.starts_with("Cannot read /srv/received: ")) << window.pane;
  EXPECT_TRUE(window.exits.empty());
  EXPECT_TRUE(f.FRunning);
  ASSERT_FALSE(notices.told.empty());
  EXPECT_TRUE(notices.told.back().starts_with("STATUS=Cannot read /srv/received: "))
      << notices.told.back();
  EXPECT_TRUE(HasSample(FileBytes(status), "swaptide_directory_readable", "0"));

  // Read again, its one file still being written: the status no longer says it cannot be read.
  files->directories[kSource].listingFailsAfter = std::numeric_limits<std::size_t>::max();
  files->directories[kSource].beingWritten.insert("H-000-MSG2__-MSG2_RSS_20240405_0815.nat");
  f.TimerScanTimer();
  EXPECT_EQ(notices.told.back(),
            "STATUS=Still being written: H-000-MSG2__-MSG2_RSS_20240405_0815.nat");
  files->directories[kSource].beingWritten.clear();
  f.TimerScanTimer();
  EXPECT_EQ(window.pane,
            "H-000-MSG2__-MSG2_RSS_20240405_0815.nat => "
            "H-000-MSG3__-MSG3_RSS_20240405_0815.nat");
  EXPECT_TRUE(HasSample(FileBytes(status), "swaptide_directory_readable", "1"));
}

// Whichever way the program ends (a close while scanning, a failure that escaped a pass, nothing
// set at an unattended start), monitors read that it no longer scans.
TEST_F(FormRulesTest, EveryWayOutLeavesTheStatusFileSayingItDoesNotScan) {
  const struct {
    const char* name;
    std::string source;
    bool passThrows;
  } cases[] = {{"close while scanning", kSource, false},
               {"failed pass", kSource, true},
               {"nothing set", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TemporaryFolder folder;
    const std::filesystem::path status = folder.path / "swaptide.prom";
    hive->Put(kKey, "StatusFile", StringValue(status.string()));
    window = FakeFormWindow();
    window.unattended = true;
    TFormRenameRSSfiles& f =
        Build(WithProgram({"-start", "-watch"}),
              c.passThrows
                  ? std::make_unique<ThrowingFileSystem>(std::make_exception_ptr(std::bad_alloc()))
                  : nullptr);
    f.FormShow();
    edit.text = c.source;
    f.TimerStartupTimer();
    if (c.passThrows) {
      EXPECT_THROW(f.TimerScanTimer(), std::bad_alloc);
    } else if (!c.source.empty()) {
      f.TimerScanTimer();
      EXPECT_TRUE(HasSample(FileBytes(status), "swaptide_scanning", "1"));
    }
    f.Close();
    const std::string text = FileBytes(status);
    EXPECT_TRUE(HasSample(text, "swaptide_scanning", "0")) << text;
    EXPECT_TRUE(HasSample(text, "swaptide_watch_up", "0")) << text;
    const bool readable = !c.source.empty() && !c.passThrows;
    EXPECT_TRUE(HasSample(text, "swaptide_directory_readable", readable ? "1" : "0")) << text;
  }
}

// The supervisor hears each pass's title, the program at work at every entry of a long pass,
// and the close as it begins.
TEST_F(FormRulesTest, TheSupervisorHearsEachTitleTheWorkAndTheClose) {
  // Each reading of the clock is an hour later: every chance to feed the watchdog is taken.
  auto now = std::chrono::steady_clock::time_point();
  clock = [&now] { return now += std::chrono::hours(1); };
  notices = RecordingNotices(std::chrono::seconds(1));
  TFormRenameRSSfiles& f = Build();
  for (int i = 0; i < 4; ++i) {
    files->directories[kSource].entries.push_back(
        {"H-000-MSG2__-MSG2_RSS_" + std::to_string(i), 100});
  }
  f.FormShow();
  edit.text = kSource;
  f.ButtonRunStopClick();
  EXPECT_EQ(f.WatchdogPeriod(), std::chrono::milliseconds(250));

  f.TimerScanTimer();
  EXPECT_EQ(notices.watchdogs, 5);
  f.WatchdogTick();
  EXPECT_EQ(notices.watchdogs, 6);
  f.Close();
  ASSERT_EQ(notices.told.size(), 2u);
  EXPECT_EQ(notices.told[0], "STATUS=" + window.title);
  EXPECT_TRUE(window.title.ends_with(" UTC - 5 files renamed")) << window.title;
  EXPECT_EQ(notices.told[1], "STOPPING");
}

// A watchdog is fed once an eighth of its timeout at most, however often it is offered food, and
// never where nobody watches; the event loop offers it every quarter.
TEST(WatchdogFeedTest, FeedsOncePerEighthOfTheTimeout) {
  using std::chrono::milliseconds;
  auto now = std::chrono::steady_clock::time_point();
  RecordingNotices watched(std::chrono::seconds(8));
  WatchdogFeed feed(watched, [&now] { return now; });
  EXPECT_EQ(feed.Period(), milliseconds(2000));
  const struct {
    int atMs;
    int fed;  // watchdogs told so far
  } steps[] = {{0, 1}, {1, 1}, {999, 1}, {1000, 2}, {1999, 2}, {2000, 3}, {60000, 4}};
  for (const auto& step : steps) {
    now = std::chrono::steady_clock::time_point(milliseconds(step.atMs));
    feed.Feed();
    EXPECT_EQ(watched.watchdogs, step.fed) << step.atMs;
  }

  RecordingNotices unwatched;
  WatchdogFeed none(unwatched, [&now] { return now; });
  none.Feed();
  EXPECT_EQ(none.Period(), milliseconds(0));
  EXPECT_EQ(unwatched.watchdogs, 0);
}

}  // namespace
}  // namespace swaptide
