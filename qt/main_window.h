#pragma once
// The main window in Qt: built from the window's description (main_form.h), it shows what the
// window's rules set and forwards its controls' events and its timers' ticks to them.

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form_window.h"
#include "app/layout_scale.h"
#include "app/main_form.h"
#include "app/pass_runner.h"
#include "app/swaptide_form.h"
#include "qt/arrival_watch.h"
#include "qt/pvk_combo_box_widget.h"
#include "qt/pvk_labeled_edit_widget.h"
#include "qt/screenless.h"
#include "qt/window_placement.h"
#include "qt/window_timer.h"
#include "rename/file_system.h"
#include "station/service_notices.h"

class QResizeEvent;
class QShowEvent;

namespace swaptide {

class MainWindow : public QWidget, public FormWindow {
  Q_OBJECT

 public:
  // Passes run on `fileSystem`; tests hand in a fake or a real one. The start-up check reads its
  // switches from `arguments`, the program name first.
  explicit MainWindow(std::unique_ptr<FileSystem> fileSystem = CreateSystemFileSystem(),
                      QStringList arguments = QCoreApplication::arguments(),
                      QWidget* parent = nullptr);
  // CloseDown(), unless that has been done; the controls go after.
  ~MainWindow() override;

  // Hides the window and lets the rules write what closing writes, once; false when the
  // settings could not all be saved.
  bool CloseDown();

  // The window's rules and handlers.
  TFormRenameRSSfiles& Form() { return *form_; }
  // The settings read again, as SIGHUP asks of a service.
  void Reload();

  void SetRunStopCaption(const std::string& caption) override;
  void ShowPass(const PassReport& report) override;
  void PassLineDone(std::string_view line) override { emit PassLine(line); }
  bool IsMinimized() const override { return isMinimized(); }
  void Minimize() override { showMinimized(); }
  void AskForDirectory(const std::string& message) override;
  void ReportWatch(const std::string& message) override { Warn(message); }
  void ReportStatusFile(const std::string& message) override { Warn(message); }
  bool Unattended() const override;
  void SayUnattended(const std::string& line) override { emit Said(line); }
  void Exit(int status) override { QCoreApplication::exit(status); }
  bool CloseRequested() const override;

  // Nobody can see this window (the program runs without a screen, its passes printed): the pane
  // is no longer filled, since building a document nobody reads costs a backlog's pass a tenth of
  // its time. The pane keeps what it holds.
  void LeavePaneUnfilled() { fillPane_ = false; }

  // The controls, in order of creation: each label just before the control it names.
  QLabel* LabelActions = nullptr;
  QPlainTextEdit* MemoActions = nullptr;
  PvkLabeledEditWidget* LabeledEditSource = nullptr;
  QLabel* LabelFrom = nullptr;
  PvkComboBoxWidget* ComboBoxFrom = nullptr;
  QLabel* LabelTo = nullptr;
  PvkComboBoxWidget* ComboBoxTo = nullptr;
  QPushButton* ButtonRunStop = nullptr;
  WindowTimer TimerScan;     // schedules passes while scanning is on
  WindowTimer TimerStartup;  // the one-shot start-up check
  WindowTimer TimerArrival;  // brings a pass after a burst of arrivals, with the "watch" switch

 signals:
  // After each pass, once the log pane and the title show it.
  void PassFinished(const swaptide::PassReport& report);
  // A warning (about the arrival watch, the status file), once it is on standard error.
  void Warned(const std::string& message);
  // Each line of a pass as its rename is done, before the pane shows any of them.
  void PassLine(std::string_view line);
  // A line for the output of a window nobody sees.
  void Said(const std::string& line);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Creates `control` as the description has it, at `scale_`.
  QWidget* Create(const FormControl& control);
  // A line on standard error with a warning's priority, and Warned.
  void Warn(const std::string& message);

  WidgetPlacement placement_{*this, !IsScreenless()};
  // Made before the rules that tell it, and gone after them.
  std::unique_ptr<ServiceNotices> notices_ = CreateServiceNotices();
  // Passes run on a thread of their own, so that the window answers meanwhile; the rules hear of
  // each one's end on the window's thread, from the event loop.
  ThreadPassRunner passes_;
  ArrivalWatch arrivalWatch_;
  std::optional<TFormRenameRSSfiles> form_;
  bool shownOnce_ = false;
  // What CloseDown() found, once it has run.
  std::optional<bool> closedDown_;
  bool fillPane_ = true;
  // The layout stretched to this screen's font.
  LayoutScale scale_{kDesignTextHeight};
  // Each control beside its description, for the resizes.
  std::vector<std::pair<const FormControl*, QWidget*>> controls_;
};

}  // namespace swaptide
