#pragma once
// The main window in Qt: built from its .ui layout, it shows what the window's rules set and
// forwards its controls' events and its timers' ticks to them.

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "anchored_layout.h"
#include "arrival_watch.h"
#include "file_system.h"
#include "form_window.h"
#include "swaptide_form.h"
#include "ui_main_window.h"
#include "window_placement.h"
#include "window_timer.h"

class QResizeEvent;
class QShowEvent;

namespace swaptide {

class MainWindow : public QWidget, public Ui::MainWindow, public FormWindow {
  Q_OBJECT

 public:
  // The text height the layout figures were drawn for.
  static constexpr int kDesignTextHeight = 13;

  // Passes run on `fileSystem`; tests hand in a fake or a real one. The start-up check reads its
  // switches from `arguments`, the program name first.
  explicit MainWindow(std::unique_ptr<FileSystem> fileSystem = CreateSystemFileSystem(),
                      QStringList arguments = QCoreApplication::arguments(),
                      QWidget* parent = nullptr);
  // Hides the window and lets the rules write what closing writes; the controls go after.
  ~MainWindow() override;

  // The window's rules and handlers.
  TFormRenameRSSfiles& Form() { return *form_; }

  void SetRunStopCaption(const std::string& caption) override;
  void ShowPass(const PassReport& report) override;
  bool IsMinimized() const override { return isMinimized(); }
  void Minimize() override { showMinimized(); }
  void AskForDirectory(const std::string& message) override;
  void ReportWatch(const std::string& message) override;
  bool CloseRequested() const override;

  WindowTimer TimerScan;     // schedules passes while scanning is on
  WindowTimer TimerStartup;  // the one-shot start-up check
  WindowTimer TimerArrival;  // brings a pass after a burst of arrivals, with the "watch" switch

 signals:
  // After each pass, once the log pane and the title show it.
  void PassFinished(const swaptide::PassReport& report);
  // A message about the arrival watch, once it is on standard error.
  void WatchReported(const std::string& message);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The window's own after-load hook: runs after the layout, before the controls' hooks.
  void Loaded();

  WidgetPlacement placement_{*this};
  ArrivalWatch arrivalWatch_;
  std::optional<TFormRenameRSSfiles> form_;
  bool shownOnce_ = false;
  // Where the log pane and the button go as the window is resized.
  AnchoredLayout anchors_;
};

}  // namespace swaptide
