#include "system/diagnostics_win32.h"

#include <mutex>
#include <utility>
#include <vector>

namespace swaptide {

namespace {

struct Listeners {
  // Held while a sink is called, so that a listener going away waits for a call under way.
  std::mutex mutex;
  std::vector<const DiagnosticSink*> sinks;  // the last one hears
  std::vector<std::pair<LogPriority, std::string>> kept;
};

Listeners& TheListeners() {
  static Listeners listeners;
  return listeners;
}

}  // namespace

void PrintDiagnostic(LogPriority priority, std::string_view text) {
  Listeners& listeners = TheListeners();
  const std::lock_guard lock(listeners.mutex);
  if (listeners.sinks.empty()) {
    listeners.kept.emplace_back(priority, text);
  } else {
    (*listeners.sinks.back())(priority, std::string(text));
  }
}

DiagnosticListener::DiagnosticListener(DiagnosticSink sink) : sink_(std::move(sink)) {
  Listeners& listeners = TheListeners();
  const std::lock_guard lock(listeners.mutex);
  listeners.sinks.push_back(&sink_);
  for (const auto& [priority, text] : listeners.kept) sink_(priority, text);
  listeners.kept.clear();
}

DiagnosticListener::~DiagnosticListener() {
  Listeners& listeners = TheListeners();
  const std::lock_guard lock(listeners.mutex);
  std::erase(listeners.sinks, &sink_);
}

}  // namespace swaptide
