#pragma once
// The main window: the inputs of a rename pass, the Run/Stop button, the log pane and the timers
// that schedule passes, in plain Win32.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "file_system.h"
#include "pvk_combo_box.h"
#include "pvk_labeled_edit.h"
#include "registry_form_info.h"
#include "window_placement.h"
#include "window_timer.h"

namespace swaptide {

class TFormRenameRSSfiles {
 public:
  static constexpr UINT kFirstPassDelayMs = 300;
  static constexpr UINT kPassPeriodMs = 45000;
  static constexpr UINT kStartupCheckDelayMs = 300;
  static constexpr DWORD kStartupPauseMs = 1000;

  // Builds the window hidden, its controls loaded with their stored values. Passes run on
  // `fileSystem`; the start-up check reads its switches from `arguments`, the program name first.
  TFormRenameRSSfiles(std::unique_ptr<FileSystem> fileSystem, std::vector<std::wstring> arguments);
  // What closing does: hides the window, writes the placement, then the controls' values in
  // reverse order of creation.
  ~TFormRenameRSSfiles();
  TFormRenameRSSfiles(const TFormRenameRSSfiles&) = delete;
  TFormRenameRSSfiles& operator=(const TFormRenameRSSfiles&) = delete;

  HWND Handle() const { return handle_; }
  // Runs FormShow, then shows the window in the state it restored.
  void Show();
  // Whether `message` was keyboard navigation between the controls (Tab, Space on the button)
  // and has been handled as such.
  bool IsNavigationMessage(MSG& message);

  // One pass over the directory and satellites the window shows: the log pane gets its lines and
  // the title the outcome the pass reports.
  void ScanAndRename();

  void ButtonRunStopClick();
  void TimerScanTimer();
  void TimerStartupTimer();
  // The mouse has left a list (its selection is recorded, not yet written) or the directory field
  // (its text is written to the store at once).
  void ComboBoxFromMouseLeave();
  void ComboBoxToMouseLeave();
  void LabeledEditSourceMouseLeave();

  // Controls in order of creation, which is also the tab order; labels take no focus.
  HWND LabelFrom = nullptr;
  HWND LabelTo = nullptr;
  HWND LabelActions = nullptr;
  HWND MemoActions = nullptr;
  std::unique_ptr<TpvkLabeledEdit> LabeledEditSource;
  std::unique_ptr<TpvkComboBox> ComboBoxFrom;
  std::unique_ptr<TpvkComboBox> ComboBoxTo;
  HWND ButtonRunStop = nullptr;
  std::unique_ptr<WindowTimer> TimerScan;     // schedules passes while scanning is on
  std::unique_ptr<WindowTimer> TimerStartup;  // the one-shot start-up check
  bool FRunning = false;                      // scanning is on

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int notification);
  void Resized(int clientWidth, int clientHeight);

  // Lifecycle handlers: after the controls have loaded their values; before the first show
  // becomes visible; on destruction, while every control still exists.
  void FormCreate();
  void FormShow();
  void FormDestroy();
  // The exit processing, run once: by the destructor, or at the end of the session before the
  // system ends the program.
  void Destroy();

  void StartScanning();
  void StopScanning();

  std::unique_ptr<FileSystem> fileSystem_;
  const std::vector<std::wstring> arguments_;
  HFONT font_ = nullptr;
  HFONT memoFont_ = nullptr;
  HWND handle_ = nullptr;
  // The control that gets the focus back when the window is activated again.
  HWND focused_ = nullptr;
  std::unique_ptr<Win32Placement> placement_;
  // The window's placement record: from FormCreate to FormDestroy.
  std::unique_ptr<TRegistryFormInfo> FFormInfo;
  // Distances the anchored controls keep to the window's right and bottom edges.
  int memoRightMargin_ = 0;
  int memoBottomMargin_ = 0;
  int buttonRightMargin_ = 0;
};

}  // namespace swaptide
