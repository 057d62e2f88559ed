#pragma once
// The main window in plain Win32: builds the window and its controls, shows what the window's
// rules (TFormRenameRSSfiles) set, and forwards the user's input and the timers' ticks to them.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/anchored_layout.h"
#include "app/form_window.h"
#include "app/layout_scale.h"
#include "app/main_form.h"
#include "app/pass_runner.h"
#include "app/swaptide_form.h"
#include "rename/file_system.h"
#include "station/service_notices.h"
#include "system/diagnostics.h"
#include "system/diagnostics_win32.h"
#include "win32/arrival_watch.h"
#include "win32/pvk_combo_box_widget.h"
#include "win32/pvk_labeled_edit_widget.h"
#include "win32/window_placement.h"
#include "win32/window_timer.h"

namespace swaptide {

// Where nobody sees the window (the service): what the program has to say goes to `say` with its
// priority, instead of into boxes, each pass to `passDone`, and `notices` hears what a supervisor
// is told.
struct UnattendedOutput {
  std::function<void(LogPriority, const std::string&)> say;
  std::function<void(const PassReport&)> passDone;
  ServiceNotices* notices = nullptr;
};

class MainWindow : public FormWindow {
 public:
  // Builds the window hidden, its controls loaded with their stored values. Passes run on
  // `fileSystem`; the switches are read from `arguments` (WTF-8), the program name first.
  MainWindow(std::unique_ptr<FileSystem> fileSystem, std::vector<std::string> arguments,
             std::optional<UnattendedOutput> unattended = std::nullopt);
  // What closing does: hides the window, then the rules write the placement and the controls'
  // values.
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return handle_; }
  // Runs FormShow, then shows the window in the state it restored.
  void Show();
  // Whether `message` was keyboard navigation between the controls (Tab, Space on the button)
  // and has been handled as such.
  bool IsNavigationMessage(MSG& message);
  // Signalled when the arrival watch has something to report; the message loop waits on it
  // beside the messages and then calls ServiceArrivals.
  HANDLE ArrivalEvent() const { return arrivalWatch_->Event(); }
  void ServiceArrivals();

  void SetRunStopCaption(const std::string& caption) override;
  void ShowPass(const PassReport& report) override;
  bool IsMinimized() const override;
  void Minimize() override;
  void AskForDirectory(const std::string& message) override;
  // A line in the log pane, and where nobody sees the window a warning among what it says.
  void ReportWatch(const std::string& message) override;
  void ReportStatusFile(const std::string& message) override { ReportWatch(message); }
  bool CloseRequested() const override { return closing_; }
  bool Unattended() const override { return unattended_.has_value(); }
  void SayUnattended(const std::string& line) override;
  void Exit(int status) override;

  // From any thread: the window closes the normal way, and a pass under way stops at its next
  // entry.
  void RequestClose();
  // From any thread: the settings are read again (Reload) once the event now running returns.
  void RequestReload();
  // What the program ends with, once the window has been destroyed: the status an unattended
  // window closed with, else kExitNotSaved where the close could not save the settings, else 0.
  int ExitStatus() const {
    if (exitStatus_ != 0) return exitStatus_;
    return SettingsSaved() ? 0 : TFormRenameRSSfiles::kExitNotSaved;
  }
  // The exit processing, run once: by the program's end, by the destructor, or at the end of
  // the session before the system ends the program.
  void Destroy();
  // Once the window has been destroyed: whether closing saved all the settings.
  bool SettingsSaved() const { return settingsSaved_; }

  // Controls in order of creation, which is also the tab order; each label comes just before the
  // control it names, and takes no focus.
  HWND LabelActions = nullptr;
  HWND MemoActions = nullptr;
  std::unique_ptr<PvkLabeledEditWidget> LabeledEditSource;
  HWND LabelFrom = nullptr;
  std::unique_ptr<PvkComboBoxWidget> ComboBoxFrom;
  HWND LabelTo = nullptr;
  std::unique_ptr<PvkComboBoxWidget> ComboBoxTo;
  HWND ButtonRunStop = nullptr;
  std::unique_ptr<WindowTimer> TimerScan;     // schedules passes while scanning is on
  std::unique_ptr<WindowTimer> TimerStartup;  // the one-shot start-up check
  std::unique_ptr<WindowTimer> TimerArrival;  // brings a pass after a burst of arrivals
  // The rules, over the controls and timers above.
  std::unique_ptr<TFormRenameRSSfiles> Form;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // Creates `control` as the description has it, at `scale_`.
  HWND Create(const FormControl& control, int id);
  // The built control called `name`.
  HWND Built(std::string_view name) const;
  void Command(HWND control, int notification);
  void Resized(int clientWidth, int clientHeight);

  HFONT font_ = nullptr;
  HFONT fixedPitchFont_ = nullptr;
  HWND handle_ = nullptr;
  // The control that gets the focus back when the window is activated again.
  HWND focused_ = nullptr;
  // A line at the end of the log pane, and where nobody sees the window one of what it says.
  void Notice(LogPriority priority, const std::string& line);
  // What the program says through PrintDiagnostic, from any thread: a notice at once on the
  // window's thread, posted to it from any other.
  void Said(LogPriority priority, const std::string& text);
  // Notices of the lines posted to the window so far.
  void NoticeSaid();
  // Runs `handler`; what it throws is shown in a box, or said where nobody sees the window.
  template <typename Handler>
  void Guarded(Handler handler);
  // Set once the user or the system has asked the window to close; read by a pass too, set from
  // any thread.
  std::atomic<bool> closing_ = false;
  int exitStatus_ = 0;
  const std::optional<UnattendedOutput> unattended_;
  bool settingsSaved_ = true;
  std::unique_ptr<Win32Placement> placement_;
  std::unique_ptr<ArrivalWatch> arrivalWatch_;
  // Passes run on a thread of their own, so that the window answers meanwhile; the end of each
  // is posted to the window, whose procedure hands it to the rules.
  ThreadPassRunner passes_;
  // The layout stretched to this screen's font.
  LayoutScale scale_{kDesignTextHeight};
  // What the log pane takes beside its lines, for the smallest size.
  PaneFrame paneFrame_;
  // Each control beside its description, for the resizes.
  std::vector<std::pair<const FormControl*, HWND>> controls_;
  const DWORD thread_ = GetCurrentThreadId();
  // Lines said on other threads, waiting for the window's.
  std::mutex saidMutex_;
  std::vector<std::pair<LogPriority, std::string>> said_;
  // Last, so that it is gone before anything the lines it hears reach.
  std::unique_ptr<DiagnosticListener> diagnostics_;
};

}  // namespace swaptide
