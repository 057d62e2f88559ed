#pragma once
// The one way out for what the program has to say to people, beside a pass's own output: each
// line with its syslog priority. On Linux it goes to standard error, prefixed with the priority
// where standard error is the journal; a Windows program has no standard error, so there it goes
// wherever the front-end listens (system/diagnostics_win32.h).

#include <cstdio>
#include <string>
#include <string_view>

namespace swaptide {

enum class LogPriority {
  kError = 3,    // the work stops: no directory, no store, a failure that ends the program
  kWarning = 4,  // the work goes on without something: a failed entry, a lost watch
  kInfo = 6,     // the rest
};

// "<N>" for `priority`.
std::string PriorityPrefix(LogPriority priority);

// Whether `stream` writes into the journal: JOURNAL_STREAM names its device and inode (Linux).
bool IsJournalStream(std::FILE* stream);

// Whether standard output and standard error write into the same place (one journal stream, one
// terminal, one file), where a line meant for both is written once (Linux).
bool StandardStreamsShared();

// `text`, one or more lines without a final line end, said with `priority`; from any thread.
// Linux: on standard error and flushed, each line with its priority where standard error is the
// journal. Windows: to the front-end's listener, or kept for it until it listens.
void PrintDiagnostic(LogPriority priority, std::string_view text);

}  // namespace swaptide
