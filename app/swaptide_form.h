#pragma once
// The main window: the inputs of a rename pass, the Run/Stop button, the log pane and the timers
// that schedule passes.

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "registry_form_info.h"
#include "rename/file_system.h"
#include "rename/rename_pass.h"
#include "ui_swaptide_form.h"
#include "widget_placement.h"

class QResizeEvent;
class QShowEvent;

namespace swaptide {

class TFormRenameRSSfiles : public QWidget, public Ui::TFormRenameRSSfiles {
  Q_OBJECT

 public:
  static constexpr int kFirstPassDelayMs = 300;
  static constexpr int kPassPeriodMs = 45000;
  static constexpr int kStartupCheckDelayMs = 300;
  static constexpr int kStartupPauseMs = 1000;
  // The text height the layout figures were drawn for.
  static constexpr int kDesignTextHeight = 13;

  // Passes run on `fileSystem`; tests hand in a fake or a real one. The start-up check reads its
  // switches from `arguments`, the program name first.
  explicit TFormRenameRSSfiles(std::unique_ptr<FileSystem> fileSystem = CreateSystemFileSystem(),
                               QStringList arguments = QCoreApplication::arguments(),
                               QWidget* parent = nullptr);
  ~TFormRenameRSSfiles() override;

  // One pass over the directory and satellites the window shows: the log pane gets its lines
  // and the title the outcome it reports.
  void ScanAndRename();

  QTimer* const TimerScan;     // schedules passes while scanning is on
  QTimer* const TimerStartup;  // the one-shot start-up check
  bool FRunning = false;       // scanning is on

 public slots:
  void ButtonRunStopClick();
  void TimerScanTimer();
  void TimerStartupTimer();
  // The mouse has left a list (its selection is recorded, not yet written) or the directory
  // field (its text is written to the store at once).
  void ComboBoxFromMouseLeave();
  void ComboBoxToMouseLeave();
  void LabeledEditSourceMouseLeave();

 signals:
  // After each pass, once the log pane and the title show it.
  void PassFinished(const swaptide::PassReport& report);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // The window's own after-load hook: runs after the layout, before the controls' hooks.
  virtual void Loaded();
  // Lifecycle handlers: after the after-load hooks; before the first show becomes visible; on
  // destruction, while every control still exists. A derived window may add to the show handler.
  void FormCreate();
  virtual void FormShow();
  void FormDestroy();

 private:
  void StartScanning();
  void StopScanning();

  std::unique_ptr<FileSystem> fileSystem_;
  const QStringList arguments_;
  WidgetPlacement placement_{*this};
  // The window's placement record: from FormCreate to FormDestroy.
  std::unique_ptr<TRegistryFormInfo> FFormInfo;
  bool shownOnce_ = false;
  // Distances kept to the window's right and bottom edges by the anchored controls.
  int memoRightMargin_ = 0;
  int memoBottomMargin_ = 0;
  int buttonRightMargin_ = 0;
};

}  // namespace swaptide
