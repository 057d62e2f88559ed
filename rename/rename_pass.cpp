#include "rename/rename_pass.h"

#include <exception>
#include <functional>
#include <unordered_set>

#include "rename/display_name.h"
#include "rename/entry_order.h"
#include "rename/file_names.h"
#include "rename/status_title.h"

namespace swaptide {
namespace {

// Appends "name => new name" to the pass's text, after a line break unless it is the first line.
void AppendRenameLine(std::string& text, std::string_view prefix, std::string_view name,
                      std::string_view newName) {
  if (!text.empty()) text += '\n';
  text += prefix;
  AppendDisplayName(text, name);
  text += " => ";
  AppendDisplayName(text, newName);
}

// Appends "<what>: name" to the pass's text, after a line break unless it is the first line.
void AppendNoteLine(std::string& text, std::string_view what, std::string_view name) {
  if (!text.empty()) text += '\n';
  text += what;
  AppendDisplayName(text, name);
}

// Renames one entry and writes its line; false when that went wrong. An entry still being
// written, or taken by another program since the listing, is the normal course of a receiving
// station: neither is counted, and neither is an error.
bool RenameEntry(Directory& directory, const std::string& name, const std::string& newName,
                 PassReport& report) {
  RenameOutcome outcome;
  try {
    outcome = directory.Rename(name, newName);
  } catch (const std::exception& error) {
    // Confined to this entry; its line and the title say so.
    outcome = RenameOutcome::Refused(error.what());
  } catch (...) {
    outcome = RenameOutcome::Refused({});
  }
  switch (outcome.kind) {
    case RenameOutcome::Kind::kRenamed:
      ++report.renamed;
      AppendRenameLine(report.text, {}, name, newName);
      return true;
    case RenameOutcome::Kind::kStillBeingWritten:
      ++report.stillBeingWritten;
      report.inFlight.push_back(name);
      AppendNoteLine(report.text, "Still being written: ", name);
      return true;
    case RenameOutcome::Kind::kInUse:
      ++report.inUse;
      report.inFlight.push_back(name);
      AppendNoteLine(report.text, "In use by another program: ", name);
      return true;
    case RenameOutcome::Kind::kGone:
      AppendNoteLine(report.text, "Gone since the listing: ", name);
      return true;
    case RenameOutcome::Kind::kRefused:
      break;
  }
  // A refused rename is reported like a failed one, not shown as if it had happened, and says
  // why.
  AppendRenameLine(report.text, "Error with: ", name, newName);
  if (!outcome.reason.empty()) {
    report.text += ": ";
    AppendDisplayName(report.text, outcome.reason);
  }
  ++report.failed;
  report.refused.push_back(name);
  return false;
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

namespace {

// Opens the pass's directory and finds its entries; as ListMatchingFiles.
using FindEntries = std::function<std::unique_ptr<Directory>(std::vector<FoundEntry>& list)>;

PassReport RunPass(const std::string& sourceText, std::string_view from, std::string_view to,
                   const FindEntries& find, const UtcClock& clock,
                   const std::string& locale, const PassLineObserver& lineDone,
                   const PassGoOn& goOn) {
  // Read once a pass, so that a locale changed meanwhile shows in the next pass's titles.
  const TitleLocale titleLocale = TitleLocaleOf(locale);
  PassReport report;
  std::vector<FoundEntry> list;
  std::unique_ptr<Directory> directory;
  try {
    directory = find(list);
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
  bool stopped = false;
  for (FoundEntry& entry : list) {
    if (goOn && !goOn()) {
      stopped = true;
      break;
    }
    const std::string newName = RenamedName(entry.name, from, to);
    const std::size_t lineStart = report.text.size() + (report.text.empty() ? 0 : 1);
    if (!RenameEntry(*directory, entry.name, newName, report)) {
      report.title = StatusTitle(clock(), titleLocale, " UTC - error");
    }
    if (lineDone) lineDone(std::string_view(report.text).substr(lineStart));
    // Its line holds the name now: freed as the text grows, the names never add to its peak.
    std::string().swap(entry.name);
  }
  // A stopped pass always ends with its count; otherwise one that renamed nothing and failed
  // nothing (every entry still being written or gone) leaves the title as it was.
  if (report.renamed > 0 || (stopped && report.title.empty())) {
    report.title = StatusTitle(clock(), titleLocale,
                               " UTC - " + std::to_string(report.renamed) + " files renamed");
  }
  return report;
}

}  // namespace

PassReport RunRenamePass(FileSystem& fileSystem, const std::string& sourceText,
                         std::string_view from, std::string_view to, const UtcClock& clock,
                         const std::string& locale, const PassLineObserver& lineDone,
                         const PassGoOn& goOn) {
  return RunPass(
      sourceText, from, to,
      [&](std::vector<FoundEntry>& list) {
        return ListMatchingFiles(fileSystem, sourceText, from, list);
      },
      clock, locale, lineDone, goOn);
}

PassReport RunNamedRenamePass(FileSystem& fileSystem, const std::string& sourceText,
                              std::string_view from, std::string_view to,
                              const std::vector<std::string>& names, const UtcClock& clock,
                              const std::string& locale, const PassLineObserver& lineDone,
                              const PassGoOn& goOn) {
  // Each once, and only those the satellite's files bear: the watch may have told of a name
  // twice, or for a satellite chosen before.
  const std::string prefix = SearchPrefix(from);
  std::vector<std::string> asked;
  std::unordered_set<std::string_view> seen;
  for (const std::string& name : names) {
    if (HasPrefixIgnoringAsciiCase(name, prefix) && seen.insert(name).second) asked.push_back(name);
  }
  return RunPass(
      sourceText, from, to,
      [&](std::vector<FoundEntry>& list) {
        std::unique_ptr<Directory> directory = fileSystem.OpenDirectory(sourceText);
        if (directory) directory->FindNamed(asked, list);
        return directory;
      },
      clock, locale, lineDone, goOn);
}

}  // namespace swaptide
