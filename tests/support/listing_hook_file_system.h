#pragma once
// A real file system with a hook between a pass's listing and its renames: the moment at which
// another program's change to the directory reaches a pass.

#include <functional>

#include "rename/file_system.h"

namespace swaptide {

class ListingHookFileSystem : public FileSystem {
 public:
  // Called with the whole list once a listing of a directory opened through this has returned.
  using Hook = std::function<void(const std::vector<FoundEntry>& list)>;

  ListingHookFileSystem(FileSystem& real, Hook afterListing);

  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override;
  bool IsDirectory(const std::string& path) override { return real_.IsDirectory(path); }
  std::string WriterCheck(const std::string& path) override { return real_.WriterCheck(path); }

 private:
  FileSystem& real_;
  Hook afterListing_;
};

}  // namespace swaptide
