#pragma once
// What the window's rules need from the toolkit's window, beyond its timers and its controls.
// Texts are UTF-8 (WTF-8 on Windows); a front-end converts them at its edge.

#include <string>
#include <string_view>

#include "rename/rename_pass.h"

namespace swaptide {

class FormWindow {
 public:
  virtual ~FormWindow() = default;

  virtual void SetRunStopCaption(const std::string& caption) = 0;

  // The pass's lines replace the log pane's whole content and its title becomes the window's.
  virtual void ShowPass(const PassReport& report) = 0;

  // One line of the pass under way, as soon as its entry's rename has been tried; the pane and
  // the title wait for ShowPass. Only a window nobody sees has a use for it (to print it).
  virtual void PassLineDone(std::string_view /*line*/) {}

  virtual bool IsMinimized() const = 0;
  // Minimises the window, which keeps its taskbar button.
  virtual void Minimize() = 0;

  // The start-up message: a modal box titled with the application title, no icon, one OK
  // button. Timers and window messages go on while it is up.
  virtual void AskForDirectory(const std::string& message) = 0;

  // The arrival watch cannot be set up or has stopped working (the rules say so once an outage):
  // one line on standard error, and also with the passes' own output where nobody sees the
  // window. No box: the passes go on without the watch.
  virtual void ReportWatch(const std::string& message) = 0;

  // The status file for monitors cannot be written (the rules say so once an outage), as for the
  // watch: one line on standard error, and with the passes' output where nobody sees the window.
  virtual void ReportStatusFile(const std::string& message) = 0;

  // Whether nobody sees the window: no box is answered and no button is pressed, and what the
  // program has to say goes to its output, for a supervisor and its log.
  virtual bool Unattended() const { return false; }
  // Where nobody sees the window: one line among the passes' output.
  virtual void SayUnattended(const std::string& /*line*/) {}
  // Where nobody sees the window: closes it the normal way, once the event now running returns,
  // and ends the program with `status`.
  virtual void Exit(int /*status*/) {}

  // Whether the program has been told to close (a termination signal, say) and will close as soon
  // as the event now running returns.
  virtual bool CloseRequested() const = 0;
};

}  // namespace swaptide
