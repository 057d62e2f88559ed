#include "rename_pass.h"

#include "display_name.h"
#include "entry_order.h"
#include "file_names.h"
#include "status_title.h"

namespace swaptide {
namespace {

// Appends "name => new name" to the pass's text, after a line break unless it is the first line;
// returns where the line starts.
std::size_t AppendRenameLine(std::string& text, std::string_view prefix, std::string_view name,
                             std::string_view newName) {
  if (!text.empty()) text += '\n';
  const std::size_t start = text.size();
  text += prefix;
  AppendDisplayName(text, name);
  text += " => ";
  AppendDisplayName(text, newName);
  return start;
}

// What the lines of `list` will take, so that the text is allocated once: an old and a new name
// of much the same length and the separators, more only for names that need escaping.
std::size_t ExpectedTextSize(const std::vector<FoundEntry>& list) {
  std::size_t size = 0;
  for (const FoundEntry& entry : list) size += 2 * entry.name.size() + 5;
  return size;
}

}  // namespace

std::unique_ptr<Directory> ListMatchingFiles(FileSystem& fileSystem, const std::string& sourceText,
                                             std::string_view from, std::vector<FoundEntry>& list) {
  std::unique_ptr<Directory> directory = fileSystem.OpenDirectory(sourceText);
  if (directory) directory->ListMatching(SearchPrefix(from), list);
  return directory;
}

PassReport RunRenamePass(FileSystem& fileSystem, const std::string& sourceText,
                         std::string_view from, std::string_view to, const UtcClock& clock,
                         const std::string& locale, const PassLineObserver& lineDone,
                         const PassGoOn& goOn) {
  // Read once a pass, so that a locale changed meanwhile shows in the next pass's titles.
  const TitleLocale titleLocale = TitleLocaleOf(locale);
  PassReport report;
  std::vector<FoundEntry> list;
  std::unique_ptr<Directory> directory;
  try {
    directory = ListMatchingFiles(fileSystem, sourceText, from, list);
  } catch (const DirectoryError& error) {
    // A share that has gone away must not look like a quiet one.
    report.text = "Cannot read ";
    AppendDisplayName(report.text, sourceText);
    report.text += ": ";
    report.text += error.what();
    report.title = StatusTitle(clock(), titleLocale, " UTC - error");
    report.unreadable = true;
    return report;
  }
  // The collation keys are gone once the list is in order, before the lines are made.
  SortByTimeThenName(list, Collation(locale), SearchPrefix(from).size());

  if (list.empty()) {
    report.text = "No files found";
    report.title = StatusTitle(clock(), titleLocale, " UTC - no files found");
    report.foundNothing = true;
    return report;
  }

  report.text.reserve(ExpectedTextSize(list));
  for (FoundEntry& entry : list) {
    if (goOn && !goOn()) break;
    const std::string newName = RenamedName(entry.name, from, to);
    bool failed = true;
    std::size_t lineStart = 0;
    try {
      if (directory->Rename(entry.name, newName)) {
        ++report.renamed;
        lineStart = AppendRenameLine(report.text, {}, entry.name, newName);
        failed = false;
      }
    } catch (...) {
      // Confined to this entry; the line and the title say so below.
    }
    // A refused rename is reported like a failed one, not shown as if it had happened.
    if (failed) {
      lineStart = AppendRenameLine(report.text, "Error with: ", entry.name, newName);
      report.title = StatusTitle(clock(), titleLocale, " UTC - error");
    }
    if (lineDone) lineDone(std::string_view(report.text).substr(lineStart));
    // Its line holds the name now: freed as the text grows, the names never add to its peak.
    std::string().swap(entry.name);
  }
  // Empty only when the pass was ended before its first entry.
  if (report.renamed > 0 || report.title.empty()) {
    report.title = StatusTitle(clock(), titleLocale,
                               " UTC - " + std::to_string(report.renamed) + " files renamed");
  }
  return report;
}

}  // namespace swaptide
