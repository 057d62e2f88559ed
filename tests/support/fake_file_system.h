#pragma once
// An in-memory file system for what a real directory cannot do on demand: a rename that throws,
// a listing that fails part-way, a file a writer holds open, an entry taken since the listing. It
// fails as the interface says a real one does: a missing path and a failing listing throw
// DirectoryError.

#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rename/file_system.h"

namespace swaptide {

struct FakeDirectoryContent {
  std::vector<FoundEntry> entries;          // in the order a listing reports them
  std::set<std::string> throwingRenames;    // names whose rename throws
  std::set<std::string> beingWritten;       // names a writer holds open: never renamed
  std::set<std::string> inUse;              // names a reader holds open refusing their move
  std::set<std::string> takenAfterListing;  // names another program takes once they are listed
  // Entries read before the listing throws; those that match are in the list by then.
  std::size_t listingFailsAfter = std::numeric_limits<std::size_t>::max();
  int listings = 0;                   // whole listings made, where a look by name makes none
  std::vector<std::string> lookedUp;  // the names looks by name asked for, in order
};

class FakeFileSystem : public FileSystem {
 public:
  std::map<std::string, FakeDirectoryContent> directories;  // by path
  std::string writerCheck = "the fake's own";               // for every directory

  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override;
  bool IsDirectory(const std::string& path) override { return directories.contains(path); }
  std::string WriterCheck(const std::string&) override { return writerCheck; }
};

}  // namespace swaptide
