#pragma once
// The main window's rules, for any toolkit: Run/Stop and the scan timer, the rename pass into the
// log pane and the title, the start-up check with its switches, the defaults and the placement
// record at show, and what closing writes. A front-end (qt/, win32/) builds the window and its
// controls, forwards their events to the handlers here under their established names, and shows
// what the rules set.

#include <memory>
#include <string>
#include <vector>

#include "file_system.h"
#include "form_window.h"
#include "placed_window.h"
#include "pvk_combo_box.h"
#include "pvk_labeled_edit.h"
#include "registry_form_info.h"
#include "timer.h"

namespace swaptide {

// The window's controls and timers, owned by the front-end, in order of creation.
struct FormControls {
  TpvkLabeledEdit& LabeledEditSource;
  TpvkComboBox& ComboBoxFrom;
  TpvkComboBox& ComboBoxTo;
  Timer& TimerScan;
  Timer& TimerStartup;
};

class TFormRenameRSSfiles {
 public:
  static constexpr int kFirstPassDelayMs = 300;
  static constexpr int kPassPeriodMs = 45000;
  static constexpr int kStartupCheckDelayMs = 300;
  static constexpr int kStartupPauseMs = 1000;
  static constexpr char kStartupMessage[] =
      "Please select the directory where the RSS received data can be found e.g. "
      "EUMETCast\\Received\\RSS";

  // Starts the start-up check's countdown: it counts from the moment the window is built. Passes
  // run on `fileSystem`; the switches are read from `arguments`, the program name first.
  TFormRenameRSSfiles(FormWindow& window, PlacedWindow& placement, FormControls controls,
                      std::unique_ptr<FileSystem> fileSystem, std::vector<std::string> arguments);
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
  // values in reverse order of creation. The front-end hides the window first and destroys the
  // controls after.
  void Close();

  // One pass over the directory and satellites the controls show, into the pane and the title.
  void ScanAndRename();

  void ButtonRunStopClick();
  void TimerScanTimer();
  void TimerStartupTimer();
  // The mouse has left a list (its selection is recorded, not yet written) or the directory field
  // (its text is written to the store at once).
  void ComboBoxFromMouseLeave();
  void ComboBoxToMouseLeave();
  void LabeledEditSourceMouseLeave();

  bool FRunning = false;  // scanning is on

 private:
  void StartScanning();
  void StopScanning();

  FormWindow& window_;
  PlacedWindow& placement_;
  TpvkLabeledEdit& LabeledEditSource;
  TpvkComboBox& ComboBoxFrom;
  TpvkComboBox& ComboBoxTo;
  Timer& TimerScan;
  Timer& TimerStartup;
  const std::unique_ptr<FileSystem> fileSystem_;
  const std::vector<std::string> arguments_;
  // The window's placement record: from FormCreate to FormDestroy.
  std::unique_ptr<TRegistryFormInfo> FFormInfo;
};

}  // namespace swaptide
