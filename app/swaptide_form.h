#pragma once
// The main window's rules, for any toolkit: Run/Stop and the scan timer, passes brought forward by
// arrivals, the rename pass into the log pane and the title, the start-up check with its switches,
// the defaults and the placement record at show, and what closing writes. A front-end (qt/,
// win32/) builds the window and its controls, forwards their events to the handlers here under
// their established names, and shows what the rules set.

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/arrival_schedule.h"
#include "app/directory_watch.h"
#include "app/form_window.h"
#include "app/pass_runner.h"
#include "app/source_watch.h"
#include "app/timer.h"
#include "controls/pvk_combo_box.h"
#include "controls/pvk_labeled_edit.h"
#include "rename/file_system.h"
#include "settings/placed_window.h"
#include "settings/registry_form_info.h"
#include "station/service_notices.h"
#include "station/status_file.h"
#include "station/watchdog_feed.h"

namespace swaptide {

// The window's controls and timers, owned by the front-end, in order of creation.
struct FormControls {
  TpvkLabeledEdit& LabeledEditSource;
  TpvkComboBox& ComboBoxFrom;
  TpvkComboBox& ComboBoxTo;
  Timer& TimerScan;
  Timer& TimerStartup;
  // With the "watch" switch: the countdown from arrivals to their pass, and the watch on the
  // directory whose Listener calls ArrivalWatchArrived and ArrivalWatchLost.
  Timer& TimerArrival;
  DirectoryWatch& ArrivalWatch;
};

// Blocks the calling thread for the time given.
using Pause = std::function<void(std::chrono::milliseconds)>;
void SleepFor(std::chrono::milliseconds time);

class TFormRenameRSSfiles {
 public:
  static constexpr int kFirstPassDelayMs = 300;
  static constexpr int kPassPeriodMs = 45000;
  static constexpr int kStartupCheckDelayMs = 300;
  static constexpr int kStartupPauseMs = 1000;
  static constexpr char kStartupMessage[] =
      "Please select the directory where the RSS received data can be found e.g. "
      "EUMETCast\\Received\\RSS";
  // Exit statuses where nobody sees the window: no directory is set, or the store that would
  // name it cannot be read, at a "start" launch (LSB's "not configured"); a failure escaped a
  // pass.
  static constexpr int kExitNoDirectory = 6;
  static constexpr int kExitPassFailed = 1;
  // The close could not save the settings.
  static constexpr int kExitNotSaved = 1;

  // Starts the start-up check's countdown: it counts from the moment the window is built. Passes
  // run on `fileSystem`; the switches are read from `arguments`, the program name first. `clock`
  // times bursts of arrivals and the watchdog. A supervisor, when there is one, hears of the
  // start-up check, each pass's title, the program at work and the close through `notices`.
  // `pause` makes the start-up check's pause. Passes run on `passes`, at once when it is null.
  TFormRenameRSSfiles(FormWindow& window, PlacedWindow& placement, FormControls controls,
                      std::unique_ptr<FileSystem> fileSystem, std::vector<std::string> arguments,
                      SteadyClock clock = std::chrono::steady_clock::now,
                      ServiceNotices* notices = nullptr, Pause pause = SleepFor,
                      PassRunner* passes = nullptr);
  TFormRenameRSSfiles(const TFormRenameRSSfiles&) = delete;
  TFormRenameRSSfiles& operator=(const TFormRenameRSSfiles&) = delete;

  // The controls' after-load notifications, in layout order; the front-end runs its window's own
  // first, then this, then FormCreate.
  void LoadControls();

  // Lifecycle handlers: once the controls have loaded their values; before the first show
  // becomes visible; on destruction, while every control still exists.
  void FormCreate();
  void FormShow();
  void FormDestroy();

  // What destroying the window writes, in order: FormDestroy (the placement), then the controls'
  // values in reverse order of creation, a busy store waited for. False when they could not all
  // be saved, which has been said as an error: the program then ends with kExitNotSaved. The
  // front-end hides the window first and destroys the controls after.
  bool Close();

  // The settings read again from the store (SIGHUP, a service's parameters changed): the
  // directory, both satellites and the status file follow what it holds now, what the controls
  // held goes unwritten, the watch follows, and while scanning is on a pass comes at once. One
  // line among the passes says what changed.
  void Reload();

  // One pass over the directory and satellites the controls show, into the pane and the title.
  PassReport ScanAndRename();

  void ButtonRunStopClick();
  void TimerScanTimer();
  void TimerStartupTimer();
  void TimerArrivalTimer();
  // The watch's Listener: entries arrived under the From prefix; the watch stopped working; it
  // moved to the directory a mount put under the path.
  void ArrivalWatchArrived(const Arrivals& arrivals);
  void ArrivalWatchLost(const std::string& reason);
  void ArrivalWatchRemounted(const std::string& reason);
  // From the event loop, every WatchdogPeriod() when that is not zero: the program is at work.
  // While a pass runs, only the pass feeds it, so a rename that hangs still trips it.
  void WatchdogTick() {
    if (!passRunning_) watchdog_.Feed();
  }
  std::chrono::milliseconds WatchdogPeriod() const { return watchdog_.Period(); }
  // The directory field's text has changed, by the user or the program.
  void LabeledEditSourceChange();
  // The mouse has left a list (its selection is recorded, not yet written) or the directory field
  // (its text is written to the store at once).
  void ComboBoxFromMouseLeave();
  void ComboBoxToMouseLeave();
  void LabeledEditSourceMouseLeave();

  bool FRunning = false;  // scanning is on

 private:
  // A satellite on both sides, whatever was stored: a default picked as the program's choice.
  void TakeStartingValues();
  void StartScanning();
  void StopScanning();
  // The pass a timer has come for; the scan timer then counts 45 seconds from its end.
  void ScheduledPass();
  // Looks at the entries that arrived by name, when no pass runs, until none is left to look at.
  void LookAtArrivals();
  // The rest of the pass the scan timer or an overflow brought, once it has been shown.
  void ScheduledPassEnded(const PassReport& report);
  // Starts what came due while a pass ran.
  void PassEnded();
  // What a pass tells of each entry's line, and asks before each entry; called on the pass's
  // thread.
  PassLineObserver LineDone();
  PassGoOn GoOn();
  // Shows a pass's outcome in the pane, the title and the counts: one over the whole directory,
  // or `byName` over arrivals.
  PassReport Shown(PassReport report, bool byName);
  // The entries left under their names after `report`: of all of them, or of those `lookedAt`.
  void Waiting(const PassReport& report, const std::vector<std::string>* lookedAt);
  // What escaped a pass: scanning stops, and the program too where nobody sees it; rethrown.
  [[noreturn]] void PassFailed(std::exception_ptr failure);
  std::string WatchedPrefix() const;
  // The directory the field names, as the user meant it; the field keeps what was typed.
  std::string SourceDirectory() const;
  // What an unattended start says it will do: directory, satellites, watch and settings store.
  std::string StartupLine() const;
  // The status file after a pass, and once scanning has stopped.
  void WriteStatus();
  // Where nobody sees the window: which writer check is in force for the directory the text
  // names, said once for each directory scanned.
  void SayWriterCheck();

  FormWindow& window_;
  PlacedWindow& placement_;
  TpvkLabeledEdit& LabeledEditSource;
  TpvkComboBox& ComboBoxFrom;
  TpvkComboBox& ComboBoxTo;
  Timer& TimerScan;
  Timer& TimerStartup;
  const std::unique_ptr<FileSystem> fileSystem_;
  const std::vector<std::string> arguments_;
  const Pause pause_;
  // The "watch" switch: arrivals bring passes forward while scanning is on.
  const bool watchArrivals_;
  // A reload sets the directory: the watch follows once all of it is read.
  bool reloading_ = false;
  ArrivalSchedule arrivals_;
  SourceWatch sourceWatch_;
  SilentServiceNotices silentNotices_;
  ServiceNotices& notices_;
  WatchdogFeed watchdog_;
  // Where the StatusFile value names one: what monitors read, after every pass and at every
  // stop.
  StatusFile statusFile_;
  StatusMetrics status_;
  bool statusUnreadable_ = false;   // the supervisor's status says the directory cannot be read
  std::string writerCheckSaidFor_;  // the directory the writer check was last said for
  // The entries the passes left under their names (in flight or refused), for the status file.
  std::unordered_set<std::string> waiting_;
  // Where passes run, and whether one is under way (from its start to its outcome shown, on the
  // window's thread); stopPass_ is read by the pass, set by Stop and the close.
  InlinePassRunner inlinePasses_;
  PassRunner& passes_;
  bool passRunning_ = false;
  bool scanDue_ = false;  // the scan timer came while a pass ran
  std::atomic<bool> stopPass_{false};
  // The window's placement record: from FormCreate to FormDestroy.
  std::unique_ptr<TRegistryFormInfo> FFormInfo;
};

}  // namespace swaptide
