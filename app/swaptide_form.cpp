#include "app/swaptide_form.h"

#include <chrono>
#include <thread>

#include "app/command_line_switches.h"
#include "app/main_form.h"
#include "app/typed_path.h"
#include "rename/display_name.h"
#include "rename/file_names.h"
#include "settings/hive_location.h"
#include "settings/registry_variables.h"
#include "station/settings_reload.h"

namespace swaptide {

void SleepFor(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

TFormRenameRSSfiles::TFormRenameRSSfiles(FormWindow& window, PlacedWindow& placement,
                                         FormControls controls,
                                         std::unique_ptr<FileSystem> fileSystem,
                                         std::vector<std::string> arguments, SteadyClock clock,
                                         ServiceNotices* notices, Pause pause,
                                         PassRunner* passes)
    : window_(window),
      placement_(placement),
      LabeledEditSource(controls.LabeledEditSource),
      ComboBoxFrom(controls.ComboBoxFrom),
      ComboBoxTo(controls.ComboBoxTo),
      TimerScan(controls.TimerScan),
      TimerStartup(controls.TimerStartup),
      fileSystem_(std::move(fileSystem)),
      arguments_(std::move(arguments)),
      pause_(std::move(pause)),
      watchArrivals_(FindCmdLineSwitch(arguments_, "watch")),
      arrivals_(controls.TimerArrival, clock),
      sourceWatch_(controls.ArrivalWatch, window),
      notices_(notices ? *notices : silentNotices_),
      watchdog_(notices_, std::move(clock)),
      statusFile_(ReadRegistryString("StatusFile"),
                  [&window](const std::string& line) { window.ReportStatusFile(line); }),
      passes_(passes ? *passes : inlinePasses_) {
  TimerStartup.SetInterval(kStartupCheckDelayMs);
  TimerStartup.SetEnabled(true);
}

void TFormRenameRSSfiles::LoadControls() {
  LabeledEditSource.Loaded();
  ComboBoxFrom.Loaded();
  ComboBoxTo.Loaded();
}

// The record's defaults are the placement the window has now: where the system put it, at the
// designed size.
void TFormRenameRSSfiles::FormCreate() {
  FFormInfo = std::make_unique<TRegistryFormInfo>(placement_);
}

// The stored placement first. The rename pass needs a satellite on both sides, whatever was
// stored; a default picked here is recorded as if the user had left the list, and the close
// writes it where the store still holds no satellite (nothing, 7, a string).
void TFormRenameRSSfiles::FormShow() {
  if (FFormInfo) FFormInfo->Restore();
  TakeStartingValues();
}

void TFormRenameRSSfiles::TakeStartingValues() {
  if (ComboBoxFrom.ItemIndex() < 0) {
    ComboBoxFrom.PickDefault(DefaultItemIndex(FormControlNamed("ComboBoxFrom")));
  }
  if (ComboBoxTo.ItemIndex() < 0) {
    ComboBoxTo.PickDefault(DefaultItemIndex(FormControlNamed("ComboBoxTo")));
  }
}

// The placement is written before the controls write theirs.
void TFormRenameRSSfiles::FormDestroy() { FFormInfo.reset(); }

bool TFormRenameRSSfiles::Close() {
  notices_.Stopping();
  // A pass under way ends at its next entry, and what it did is shown and counted.
  stopPass_ = true;
  try {
    passes_.Finish();
  } catch (...) {
    // The program is closing: what escaped the pass changes nothing of what the close writes.
  }
  // Whatever ends the program, monitors must not go on reading that it scans.
  FRunning = false;
  TimerScan.SetEnabled(false);
  WriteStatus();
  // All of it reaches the store or none of it: a close on a full disk leaves no half.
  RegistrySaveBatch closing;
  FormDestroy();
  ComboBoxTo.Release();
  ComboBoxFrom.Release();
  LabeledEditSource.Release();
  return closing.Commit();
}

PassReport TFormRenameRSSfiles::ScanAndRename() {
  PassReport report = Shown(RunRenamePass(*fileSystem_, SourceDirectory(),
                                          ComboBoxFrom.Text(), ComboBoxTo.Text(), NowUTC, {},
                                          LineDone(), GoOn()),
                            false);
  Waiting(report, nullptr);
  return report;
}

PassLineObserver TFormRenameRSSfiles::LineDone() {
  return [this](std::string_view line) { window_.PassLineDone(line); };
}

PassGoOn TFormRenameRSSfiles::GoOn() {
  return [this] {
    // A long pass keeps the watchdog fed; only a rename that hangs trips it.
    watchdog_.Feed();
    // A stop is honoured at the next entry; the rest waits for the next start.
    return !stopPass_ && !window_.CloseRequested();
  };
}

PassReport TFormRenameRSSfiles::Shown(PassReport report, bool byName) {
  // Names that no entry bears any more (renamed since, taken by another program) are no news:
  // the pane and the title go on showing the pass before.
  if (byName && report.foundNothing) return report;
  window_.ShowPass(report);
  // A directory that cannot be read is named, with the reason, where a title would only say
  // "error".
  if (report.unreadable) {
    notices_.Status(report.text);
  } else if (!report.title.empty()) {
    notices_.Status(report.title);
  } else if (statusUnreadable_) {
    // The directory is read again but nothing was renamed: the old reason must not stand.
    notices_.Status(std::string_view(report.text).substr(0, report.text.find('\n')));
  }
  statusUnreadable_ = report.unreadable;
  // What monitors read of it.
  status_.lastPassEnd =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  status_.renamed += report.renamed;
  status_.errors += report.failed;
  status_.readable = !report.unreadable;
  return report;
}

void TFormRenameRSSfiles::Reload() {
  notices_.Reloading();
  const ReloadedValues before{LabeledEditSource.Text(), ComboBoxFrom.Text(), ComboBoxTo.Text(),
                              statusFile_.Path()};
  reloading_ = true;
  LabeledEditSource.Reload();
  ComboBoxFrom.Reload();
  ComboBoxTo.Reload();
  reloading_ = false;
  TakeStartingValues();
  statusFile_.SetPath(ReadRegistryString("StatusFile"));
  window_.SayUnattended(SettingsReadAgainLine(
      before, {LabeledEditSource.Text(), ComboBoxFrom.Text(), ComboBoxTo.Text(),
               statusFile_.Path()}));
  if (FRunning) {
    if (watchArrivals_) {
      sourceWatch_.Start(SourceDirectory(), WatchedPrefix(),
                         fileSystem_->IsDirectory(SourceDirectory()));
    }
    // What the store names now is looked at without waiting for the period.
    TimerScan.SetEnabled(false);
    TimerScan.SetInterval(kFirstPassDelayMs);
    TimerScan.SetEnabled(true);
  }
  notices_.Ready();
}

void TFormRenameRSSfiles::Waiting(const PassReport& report,
                                  const std::vector<std::string>* lookedAt) {
  if (lookedAt) {
    for (const std::string& name : *lookedAt) waiting_.erase(name);
  } else {
    waiting_.clear();
  }
  waiting_.insert(report.inFlight.begin(), report.inFlight.end());
  waiting_.insert(report.refused.begin(), report.refused.end());
  status_.waiting = std::int64_t(waiting_.size());
}

void TFormRenameRSSfiles::ButtonRunStopClick() {
  if (FRunning) {
    StopScanning();
  } else {
    StartScanning();
  }
}

void TFormRenameRSSfiles::TimerScanTimer() {
  // Stopped for the length of the pass, so passes never overlap and the period counts from its end.
  TimerScan.SetEnabled(false);
  TimerScan.SetInterval(kPassPeriodMs);
  // A close that has begun starts no pass, even when its event waits behind this tick.
  if (!FRunning || window_.CloseRequested()) return;
  if (passRunning_) {
    // Stopped and started again while a pass was ending: this pass comes after it.
    scanDue_ = true;
    return;
  }
  ScheduledPass();
}

void TFormRenameRSSfiles::TimerArrivalTimer() {
  const bool whole = arrivals_.Ticked();
  if (!FRunning || window_.CloseRequested()) {
    arrivals_.Cancel();
    return;
  }
  if (!whole) {
    LookAtArrivals();
  } else if (passRunning_) {
    arrivals_.Arrived();
  } else {
    ScheduledPass();
  }
}

void TFormRenameRSSfiles::ArrivalWatchArrived(const Arrivals& arrivals) {
  // Awaiting the directory through a folder above it, what arrives is its next part: a whole pass
  // then reads the directory and watches it.
  if (arrivals.overflowed || !sourceWatch_.Watching()) {
    arrivals_.Arrived();
    return;
  }
  arrivals_.NamesArrived(arrivals.names);
  if (FRunning && !window_.CloseRequested()) LookAtArrivals();
}

// Each look is a pass of its own over the names, with its lines, title and counts; the scan
// timer's countdown goes on, so the whole pass still comes as the net for what no watch tells.
void TFormRenameRSSfiles::LookAtArrivals() {
  if (passRunning_ || !FRunning || window_.CloseRequested()) return;
  std::vector<std::string> names = arrivals_.TakeNames();
  if (names.empty()) return;
  arrivals_.PassStarting(false);
  passRunning_ = true;
  stopPass_ = false;
  auto pass = [this, names, source = SourceDirectory(), from = ComboBoxFrom.Text(),
               to = ComboBoxTo.Text(), lineDone = LineDone(), goOn = GoOn()] {
    return RunNamedRenamePass(*fileSystem_, source, from, to, names, NowUTC, {}, lineDone, goOn);
  };
  passes_.Run(std::move(pass), [this, names](PassReport report, std::exception_ptr failure) {
    passRunning_ = false;
    if (failure) PassFailed(failure);
    report = Shown(std::move(report), true);
    Waiting(report, &names);
    arrivals_.PassEnded(report.inFlight);
    WriteStatus();
    PassEnded();
  });
}

// Monitors learn of it now, not at the next pass.
void TFormRenameRSSfiles::ArrivalWatchLost(const std::string& reason) {
  sourceWatch_.Lost(reason);
  WriteStatus();
}

// What the mount brought came unannounced: a pass looks, as soon as it would for an arrival.
void TFormRenameRSSfiles::ArrivalWatchRemounted(const std::string& reason) {
  sourceWatch_.Remounted(reason);
  arrivals_.Arrived();
}

void TFormRenameRSSfiles::LabeledEditSourceChange() {
  if (FRunning && watchArrivals_ && !reloading_) {
    sourceWatch_.Follow(SourceDirectory(), WatchedPrefix());
  }
}

void TFormRenameRSSfiles::TimerStartupTimer() {
  TimerStartup.SetEnabled(false);
  // A stop that came while the window was built ends the program before anything starts.
  if (window_.CloseRequested()) return;
  const bool start = FindCmdLineSwitch(arguments_, "start");
  const bool unattended = window_.Unattended();
  if (unattended) window_.SayUnattended(StartupLine());
  // Nobody answers a box where nobody sees the window: a directory that is set but not there
  // yet (a share mounted late) is waited for by the passes, which say once why it cannot be
  // read and rename its files as soon as it can be.
  const bool directoryKnown = !SourceDirectory().empty() && StoreReadFailure().empty();
  if (!directoryKnown || (!unattended && !fileSystem_->IsDirectory(SourceDirectory()))) {
    window_.AskForDirectory(kStartupMessage);
    // Nobody can set it from here: the supervisor learns of it. Staying would also write this
    // start's values over those the operator sets meanwhile.
    if (start && unattended) {
      window_.Exit(kExitNoDirectory);
      return;
    }
    notices_.Ready();
    return;
  }
  // A directory not there yet has it said once it is.
  if (fileSystem_->IsDirectory(SourceDirectory())) SayWriterCheck();
  if (start) {
    ButtonRunStopClick();
  } else if (unattended) {
    window_.SayUnattended("Scanning stays off until the program is started with -start.");
  }
  // Blocks the window on purpose: a "start" launch makes its first pass right after this.
  pause_(std::chrono::milliseconds(kStartupPauseMs));
  if (FindCmdLineSwitch(arguments_, "min") && !window_.IsMinimized()) window_.Minimize();
  notices_.Ready();
}

void TFormRenameRSSfiles::ComboBoxFromMouseLeave() { ComboBoxFrom.DoExit(); }

void TFormRenameRSSfiles::ComboBoxToMouseLeave() { ComboBoxTo.DoExit(); }

void TFormRenameRSSfiles::LabeledEditSourceMouseLeave() { LabeledEditSource.SaveValue(); }

void TFormRenameRSSfiles::StartScanning() {
  FRunning = true;
  window_.SetRunStopCaption("Stop");
  TimerScan.SetInterval(kFirstPassDelayMs);
  TimerScan.SetEnabled(true);
  if (watchArrivals_) {
    sourceWatch_.Start(SourceDirectory(), WatchedPrefix(),
                       fileSystem_->IsDirectory(SourceDirectory()));
  }
}

void TFormRenameRSSfiles::StopScanning() {
  FRunning = false;
  // A pass under way ends at its next entry.
  stopPass_ = true;
  scanDue_ = false;
  TimerScan.SetEnabled(false);
  arrivals_.Cancel();
  if (watchArrivals_) sourceWatch_.Stop();
  window_.SetRunStopCaption("Run");
  WriteStatus();
}

void TFormRenameRSSfiles::ScheduledPass() {
  // Passes never overlap, and the period counts from the end of the last, whichever timer
  // brought it.
  TimerScan.SetEnabled(false);
  TimerScan.SetInterval(kPassPeriodMs);
  arrivals_.PassStarting(true);
  if (SourceDirectory() != writerCheckSaidFor_ &&
      fileSystem_->IsDirectory(SourceDirectory())) {
    SayWriterCheck();
  }
  passRunning_ = true;
  stopPass_ = false;
  // What the controls say now is this pass's: an edit meanwhile is the next one's.
  auto pass = [this, source = SourceDirectory(), from = ComboBoxFrom.Text(),
               to = ComboBoxTo.Text(), lineDone = LineDone(), goOn = GoOn()] {
    return RunRenamePass(*fileSystem_, source, from, to, NowUTC, {}, lineDone, goOn);
  };
  passes_.Run(std::move(pass), [this](PassReport report, std::exception_ptr failure) {
    passRunning_ = false;
    if (failure) PassFailed(failure);
    ScheduledPassEnded(Shown(std::move(report), false));
  });
}

void TFormRenameRSSfiles::ScheduledPassEnded(const PassReport& report) {
  Waiting(report, nullptr);
  const bool readable = !report.unreadable;
  // Stopped meanwhile: no further pass.
  if (!FRunning) {
    WriteStatus();
    return;
  }
  TimerScan.SetEnabled(true);
  if (watchArrivals_ &&
      sourceWatch_.AfterPass(SourceDirectory(), WatchedPrefix(), readable)) {
    arrivals_.Arrived();
  }
  // Without the watch the 45-second pass takes what is left in flight.
  arrivals_.PassEnded(watchArrivals_ ? report.inFlight : std::vector<std::string>{});
  WriteStatus();
  PassEnded();
}

// What came due while the pass ran: a pass the scan timer brought, or names told meanwhile.
void TFormRenameRSSfiles::PassEnded() {
  if (!FRunning || window_.CloseRequested()) return;
  if (std::exchange(scanDue_, false)) {
    ScheduledPass();
    return;
  }
  LookAtArrivals();
}

void TFormRenameRSSfiles::PassFailed(std::exception_ptr failure) {
  // No further pass will run, so the button must not go on saying "Stop".
  StopScanning();
  // Nobody would press Run again: the program closes and the supervisor learns of it.
  if (window_.Unattended()) window_.Exit(kExitPassFailed);
  std::rethrow_exception(failure);
}

void TFormRenameRSSfiles::WriteStatus() {
  status_.scanning = FRunning;
  if (watchArrivals_) status_.watchUp = FRunning && sourceWatch_.Watching();
  statusFile_.Write(status_);
}

std::string TFormRenameRSSfiles::StartupLine() const {
  std::string line = "Directory ";
  if (SourceDirectory().empty()) {
    line = "No directory set";
  } else {
    AppendDisplayName(line, SourceDirectory());
  }
  line += ", from " + ComboBoxFrom.Text() + " to " + ComboBoxTo.Text();
  line += watchArrivals_ ? ", arrivals watched" : ", arrivals not watched";
  line += ", settings in " + HiveLocation(RegistryRoot);
  return line;
}

std::string TFormRenameRSSfiles::SourceDirectory() const {
  return PathAsMeant(LabeledEditSource.Text());
}

void TFormRenameRSSfiles::SayWriterCheck() {
  writerCheckSaidFor_ = SourceDirectory();
  std::string line = "Writer check for ";
  AppendDisplayName(line, writerCheckSaidFor_);
  line += ": " + fileSystem_->WriterCheck(writerCheckSaidFor_);
  window_.SayUnattended(line);
}

// Our own renames leave this prefix behind them, so they never count as arrivals.
std::string TFormRenameRSSfiles::WatchedPrefix() const { return SearchPrefix(ComboBoxFrom.Text()); }

}  // namespace swaptide
