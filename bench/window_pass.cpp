/*
 * Runs one rename pass per call on a window kept between calls, calling ScanAndRename directly so
 * that the pass has finished when the call returns.
 */
#include "bench/window_pass.h"

#include <QApplication>

namespace swaptide::bench {
namespace {

// The selectors list "MSG1" to "MSG4" at indexes 0 to 3.
int SatelliteIndex(std::string_view satellite) { return satellite.back() - '1'; }

}  // namespace

// Runs before window_ is constructed, as registry_ is declared first, so the window already finds
// the variable set.
WindowPass::ScratchRegistry::ScratchRegistry() {
  qputenv("SWAPTIDE_REGISTRY_DIR", dir.path().toLocal8Bit());
}

WindowPass::WindowPass() {
  window_.TimerStartup.SetEnabled(false);
  window_.show();
  QApplication::processEvents();
}

void WindowPass::operator()(const std::string& dir, std::string_view from, std::string_view to) {
  window_.LabeledEditSource->setText(QString::fromStdString(dir));
  window_.ComboBoxFrom->setCurrentIndex(SatelliteIndex(from));
  window_.ComboBoxTo->setCurrentIndex(SatelliteIndex(to));
  window_.Form().ScanAndRename();
  QApplication::processEvents();
}

}  // namespace swaptide::bench
