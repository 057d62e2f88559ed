#pragma once
// One rename pass with no window: what the main window's ScanAndRename runs.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rename/file_system.h"
#include "rename/utc_clock.h"

namespace swaptide {

struct PassReport {
  std::string text;           // the log pane's new content, UTF-8: one line per entry,
                              // joined by '\n' with none after the last; empty only when
                              // stopped before its first entry
  std::string title;          // the window title the pass ends with, UTF-8; empty where it
                              // leaves the title as it was (entries found, none renamed,
                              // none refused)
  int renamed = 0;            // successful renames
  bool foundNothing = false;  // no entry matched
  bool unreadable = false;    // the directory could not be opened or listed; the text
                              // is the one line saying why
  int stillBeingWritten = 0;  // entries left for a later pass: a writer holds them open
  int inUse = 0;              // entries left for a later pass: held open by a program that
                              // is not writing them but refuses their move
  int failed = 0;             // entries whose line begins "Error with: "
  // The names of the entries left under their names: still being written or in use, and refused.
  std::vector<std::string> inFlight{};
  std::vector<std::string> refused{};
};

// Told each entry's log line (no line break) as soon as its rename has been tried, while the pass
// goes on; the view is valid for the call only.
using PassLineObserver = std::function<void(std::string_view line)>;

// Asked before each entry's rename; false ends the pass there, leaving the rest for a later one.
using PassGoOn = std::function<bool()>;

// Opens the directory `sourceText` names (bytes, as the file system takes them) and appends
// every entry in it named for satellite `from`, with its time key, in the order the system
// reports them. Returns the directory, kept open for the renames, or nullptr when there is none
// to search. Throws DirectoryError when it cannot be opened or listed.
std::unique_ptr<Directory> ListMatchingFiles(FileSystem& fileSystem, const std::string& sourceText,
                                             std::string_view from, std::vector<FoundEntry>& list);

// Renames, in `sourceText`, every entry named for satellite `from` so that it names `to`. Names
// are sorted and titles written in `locale`, the user's when empty. A directory that cannot be
// read is reported as an error, not as an empty one. `lineDone`, when given, hears of each
// entry's line as its rename is done; the report holds them all at the end. `goOn`, when given,
// can end the pass before any entry; its title then counts what was renamed.
PassReport RunRenamePass(FileSystem& fileSystem, const std::string& sourceText,
                         std::string_view from, std::string_view to, const UtcClock& clock = NowUTC,
                         const std::string& locale = {}, const PassLineObserver& lineDone = {},
                         const PassGoOn& goOn = {});

// As RunRenamePass, over those of `names` that entries of `sourceText` named for `from` still
// bear, looked up by name: the directory is not listed. Arrivals told by a watch take this way.
// Entries none of the names still bears make a pass that found nothing.
PassReport RunNamedRenamePass(FileSystem& fileSystem, const std::string& sourceText,
                              std::string_view from, std::string_view to,
                              const std::vector<std::string>& names,
                              const UtcClock& clock = NowUTC, const std::string& locale = {},
                              const PassLineObserver& lineDone = {}, const PassGoOn& goOn = {});

}  // namespace swaptide
