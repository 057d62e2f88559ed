#pragma once
// The main window's rename pass, log pane and title included, on the platform the bench's
// QApplication runs on (offscreen).

#include <QTemporaryDir>
#include <string>
#include <string_view>

#include "qt/main_window.h"

namespace swaptide::bench {

class WindowPass {
 public:
  // Shows the window; its start-up check is stopped, since only passes are measured.
  WindowPass();

  // Selects the directory and satellites, runs ScanAndRename, and lets the window process
  // what the new pane content and title leave pending, so that they are shown.
  void operator()(const std::string& dir, std::string_view from, std::string_view to);

 private:
  // The window loads and saves its settings here, never in the user's store.
  struct ScratchRegistry {
    ScratchRegistry();
    QTemporaryDir dir;
  };

  ScratchRegistry registry_;
  MainWindow window_;
};

}  // namespace swaptide::bench
