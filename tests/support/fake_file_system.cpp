/*
 * Serves listings, looks by name and renames from entries held in memory, failing where a test has
 * asked for it. Each opened directory refers to the stored content instead of copying it, so a
 * rename through one shows in the others on that path. A look hands out its entries before
 * dropping those marked as taken, so renaming one of these afterwards gives Gone.
 */
#include "tests/support/fake_file_system.h"

#include <algorithm>
#include <stdexcept>

#include "rename/file_names.h"

namespace swaptide {
namespace {

class FakeDirectory : public Directory {
 public:
  explicit FakeDirectory(FakeDirectoryContent& content) : content_(content) {}

  void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
    // An empty directory may fail to be read as well as a full one.
    for (std::size_t i = 0;; ++i) {
      // Checked before the end of the entries: with two entries, a limit of 2 still throws after
      // both are read, and 3 never does.
      if (i == content_.listingFailsAfter) throw DirectoryError("Input/output error");
      if (i == content_.entries.size()) break;
      if (HasPrefixIgnoringAsciiCase(content_.entries[i].name, prefix)) {
        list.push_back(content_.entries[i]);
      }
    }
    ++content_.listings;
    TakeListed();
  }

  void FindNamed(const std::vector<std::string>& names, std::vector<FoundEntry>& list) override {
    for (const std::string& name : names) {
      content_.lookedUp.push_back(name);
      const auto entry = Find(name);
      if (entry != content_.entries.end()) list.push_back(*entry);
    }
    TakeListed();
  }

  RenameOutcome Rename(const std::string& from, const std::string& to) override {
    if (content_.throwingRenames.count(from) != 0) throw std::runtime_error("rename failed");
    const auto source = Find(from);
    if (source == content_.entries.end()) return RenameOutcome::Gone();
    if (content_.beingWritten.contains(from)) return RenameOutcome::StillBeingWritten();
    if (content_.inUse.contains(from)) return RenameOutcome::InUse();
    // Must precede the check for a taken name, which would find the entry itself.
    if (from == to) return RenameOutcome::Renamed();
    if (Find(to) != content_.entries.end()) return RenameOutcome::NameTaken();
    source->name = to;
    return RenameOutcome::Renamed();
  }

 private:
  void TakeListed() {
    // Goes by name alone, so a marked entry the look did not return is dropped too.
    std::erase_if(content_.entries, [&](const FoundEntry& entry) {
      return content_.takenAfterListing.contains(entry.name);
    });
  }

  // Compares case exactly, unlike the prefix match of a listing.
  std::vector<FoundEntry>::iterator Find(const std::string& name) {
    return std::find_if(content_.entries.begin(), content_.entries.end(),
                        [&](const FoundEntry& entry) { return entry.name == name; });
  }

  FakeDirectoryContent& content_;
};

}  // namespace

std::unique_ptr<Directory> FakeFileSystem::OpenDirectory(const std::string& path) {
  if (path.empty()) return nullptr;
  const auto found = directories.find(path);
  if (found == directories.end()) throw DirectoryError("No such file or directory");
  return std::make_unique<FakeDirectory>(found->second);
}

}  // namespace swaptide
