#pragma once
// One rename pass with no window: what the main window's ScanAndRename runs.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "file_system.h"

namespace swaptide {

// The UTC clock the title stamps are read from; tests replace it.
using UtcClock = std::function<QDateTime()>;

// The current UTC date and time from the system clock, milliseconds included.
QDateTime NowUTC();

struct PassReport {
  QStringList lines;             // the log pane's new content, one line per entry, never empty
  std::optional<QString> title;  // the last window title the pass set; none leaves it unchanged
  int renamed = 0;               // successful renames
  bool foundNothing = false;     // no entry matched
};

// Opens the directory `sourceText` names and appends every entry in it named for satellite `from`,
// with its time key, in the order the system reports them. Returns the directory, kept open for
// the renames, or nullptr when there is none to search.
std::unique_ptr<Directory> ListMatchingFiles(FileSystem& fileSystem, const QString& sourceText,
                                             const QString& from, std::vector<FoundEntry>& list);

// Renames, in `sourceText`, every entry named for satellite `from` so that it names `to`.
PassReport RunRenamePass(FileSystem& fileSystem, const QString& sourceText, const QString& from,
                         const QString& to, const UtcClock& clock = NowUTC,
                         const QLocale& locale = QLocale::system());

}  // namespace swaptide
