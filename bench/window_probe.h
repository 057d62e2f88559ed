#pragma once
// How long the main window leaves input waiting while its pass renames a backlog: a timer on the
// window's event loop asks every kProbeMs, and the longest wait between two of its ticks, less
// kProbeMs, is the longest an event (a key, a click, the close) waited unanswered.

#include <string>

namespace swaptide::bench {

struct WindowProbe {
  int files = 0;
  double passSeconds = 0;    // from Run (the pass starts 0.3 s later) to its outcome shown
  double longestWaitMs = 0;  // the probe's longest wait beyond its period, from Run to the end
  int ticks = 0;             // the probe's ticks meanwhile
};

inline constexpr int kProbeMs = 20;

// A shown window on the bench's platform renames `files` entries under `parent` from a pass the
// scan timer brings, with its settings in a store of its own.
WindowProbe ProbeWindow(const std::string& parent, int files);

}  // namespace swaptide::bench
