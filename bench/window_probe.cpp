/*
 * Measures how long a rename pass holds up the event loop. Timer, window and pass share that loop,
 * so a handler that runs long delays the next tick, and the delay is what gets recorded. Events
 * are pumped here until a tick follows PassFinished.
 */
#include "bench/window_probe.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "bench/received_names.h"
#include "bench/swing_directory.h"
#include "qt/main_window.h"

namespace swaptide::bench {

WindowProbe ProbeWindow(const std::string& parent, int files) {
  using Clock = std::chrono::steady_clock;
  // Declared before the window and so destroyed after it: the folder still exists when the
  // window's controls write their settings on destruction.
  const QTemporaryDir store;
  qputenv("SWAPTIDE_REGISTRY_DIR", store.path().toLocal8Bit());
  const SwingDirectory directory(parent, files, 0);
  MainWindow window;
  window.TimerStartup.SetEnabled(false);
  window.show();
  window.LabeledEditSource->setText(QString::fromStdString(directory.Path()));
  // The selectors list "MSG1" to "MSG4" at indexes 0 to 3.
  window.ComboBoxFrom->setCurrentIndex(kSatelliteA.back() - '1');
  window.ComboBoxTo->setCurrentIndex(kSatelliteB.back() - '1');

  WindowProbe probe;
  probe.files = files;
  bool ended = false;
  bool measured = false;  // the probe's first tick after the pass's end has come
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    const double waited = std::chrono::duration<double, std::milli>(now - last).count();
    // Ticks 65 ms apart count as 45; one that comes early gives a negative value, which the
    // maximum drops.
    probe.longestWaitMs = std::max(probe.longestWaitMs, waited - kProbeMs);
    ++probe.ticks;
    last = now;
    // Set after the wait is recorded, so the gap in which the pass ended is counted too.
    measured = ended;
  });
  QObject::connect(&window, &MainWindow::PassFinished, [&] {
    ended = true;
    probe.passSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  });
  ticks.start(kProbeMs);
  window.ButtonRunStop->click();
  while (!measured) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  window.ButtonRunStop->click();
  return probe;
}

}  // namespace swaptide::bench
