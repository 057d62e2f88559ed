#pragma once
// The syslog priorities of what the program prints where nobody sees the window, and the prefix
// that gives a line its priority where the output is the journal.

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

// Whether `stream` writes into the journal: JOURNAL_STREAM names its device and inode.
bool IsJournalStream(std::FILE* stream);

// Whether standard output and standard error write into the same place (one journal stream, one
// terminal, one file), where a line meant for both is written once.
bool StandardStreamsShared();

// `text`, one or more lines, on standard error and flushed, each line with its priority where
// standard error is the journal.
void PrintDiagnostic(LogPriority priority, std::string_view text);

}  // namespace swaptide
