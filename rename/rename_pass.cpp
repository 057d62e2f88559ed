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
  const std::vector<ListedEntry> list =
      SortByTimeThenName(std::move(found), locale, SearchPrefix(fromName).size());

  PassReport report;
  if (list.empty()) {
    report.lines = QStringList{u"No files found"_s};
    report.title = StatusTitle(clock(), locale, u" UTC - no files found"_s);
    report.foundNothing = true;
    return report;
  }

  report.lines.reserve(qsizetype(list.size()));
  for (const ListedEntry& entry : list) {
    const std::string newName = RenamedName(entry.found.name, fromName, toName);
    bool failed = true;
    try {
      if (directory->Rename(entry.found.name, newName)) {
        ++report.renamed;
        report.lines.append(RenameLine(entry.found.name, newName));
        failed = false;
      }
    } catch (...) {
      // Confined to this entry; the line and the title say so below.
    }
    // A refused rename is reported like a failed one, not shown as if it had happened.
    if (failed) {
      report.lines.append(u"Error with: "_s + RenameLine(entry.found.name, newName));
      report.title = StatusTitle(clock(), locale, u" UTC - error"_s);
    }
  }
  if (report.renamed > 0) {
    report.title = StatusTitle(
        clock(), locale, u" UTC - "_s + QString::number(report.renamed) + u" files renamed"_s);
  }
  return report;
}

}  // namespace swaptide
