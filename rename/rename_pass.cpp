#include "rename_pass.h"

#include <QFile>

#include "display_name.h"
#include "entry_order.h"
#include "file_names.h"
#include "status_title.h"

namespace swaptide {

using namespace Qt::StringLiterals;

namespace {

// "name => new name", in one allocation: a backlog pass builds one per entry.
QString RenameLine(std::string_view name, std::string_view newName) {
  QString line;
  line.reserve(qsizetype(name.size() + 4 + newName.size()));
  AppendDisplayName(line, name);
  line += " => "_L1;
  AppendDisplayName(line, newName);
  return line;
}

}  // namespace

QDateTime NowUTC() { return QDateTime::currentDateTimeUtc(); }

std::unique_ptr<Directory> ListMatchingFiles(FileSystem& fileSystem, const QString& sourceText,
                                             const QString& from, std::vector<FoundEntry>& list) {
  std::unique_ptr<Directory> directory =
      fileSystem.OpenDirectory(QFile::encodeName(sourceText).toStdString());
  if (directory) directory->ListMatching(SearchPrefix(from.toStdString()), list);
  return directory;
}

PassReport RunRenamePass(FileSystem& fileSystem, const QString& sourceText, const QString& from,
                         const QString& to, const UtcClock& clock, const QLocale& locale) {
  std::vector<FoundEntry> found;
  const std::unique_ptr<Directory> directory =
      ListMatchingFiles(fileSystem, sourceText, from, found);
  const std::string fromName = from.toStdString();
  const std::string toName = to.toStdString();
  std::vector<FoundEntry> list;
  {
    // The collation keys have done their work once the list is in order; a backlog's keys take
    // as much memory as its log lines, so they go before the lines are made.
    std::vector<ListedEntry> ordered =
        SortByTimeThenName(std::move(found), locale, SearchPrefix(fromName).size());
    list.reserve(ordered.size());
    for (ListedEntry& entry : ordered) list.push_back(std::move(entry.found));
  }

  PassReport report;
  if (list.empty()) {
    report.lines = QStringList{u"No files found"_s};
    report.title = StatusTitle(clock(), locale, u" UTC - no files found"_s);
    report.foundNothing = true;
    return report;
  }

  report.lines.reserve(qsizetype(list.size()));
  for (FoundEntry& entry : list) {
    const std::string newName = RenamedName(entry.name, fromName, toName);
    bool failed = true;
    try {
      if (directory->Rename(entry.name, newName)) {
        ++report.renamed;
        report.lines.append(RenameLine(entry.name, newName));
        failed = false;
      }
    } catch (...) {
      // Confined to this entry; the line and the title say so below.
    }
    // A refused rename is reported like a failed one, not shown as if it had happened.
    if (failed) {
      report.lines.append(u"Error with: "_s + RenameLine(entry.name, newName));
      report.title = StatusTitle(clock(), locale, u" UTC - error"_s);
    }
    // Its line holds the name now: freed as the lines grow, the names never add to their peak.
    std::string().swap(entry.name);
  }
  if (report.renamed > 0) {
    report.title = StatusTitle(
        clock(), locale, u" UTC - "_s + QString::number(report.renamed) + u" files renamed"_s);
  }
  return report;
}

}  // namespace swaptide
