#pragma once
// Where a Windows program's diagnostics go: it has no standard error anybody reads, so the
// front-end listens while it can show them (the window's log pane, the service's Event Log).
// Lines said while nobody listens (before the window is built, say) are kept, and the next
// listener gets them first.

#include <functional>
#include <string>

#include "system/diagnostics.h"

namespace swaptide {

// Called on the thread that said the line, one call at a time: quick, and saying nothing itself.
using DiagnosticSink = std::function<void(LogPriority, const std::string&)>;

// Hears every line said while it exists; a listener made while another exists takes over from
// it until it goes.
class DiagnosticListener {
 public:
  explicit DiagnosticListener(DiagnosticSink sink);
  // Once this returns, `sink` is not called any more.
  ~DiagnosticListener();
  DiagnosticListener(const DiagnosticListener&) = delete;
  DiagnosticListener& operator=(const DiagnosticListener&) = delete;

 private:
  const DiagnosticSink sink_;
};

}  // namespace swaptide
