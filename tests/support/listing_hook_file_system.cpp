/*
 * Forwards every call to the directory of the wrapped file system, and runs the hook after each
 * listing or lookup by name, before the caller gets the list. A change the hook makes on disk is
 * thus absent from that list, yet met by the renames that follow.
 */
#include "tests/support/listing_hook_file_system.h"

namespace swaptide {
namespace {

class HookedDirectory : public Directory {
 public:
  HookedDirectory(std::unique_ptr<Directory> real, const ListingHookFileSystem::Hook& afterListing)
      : real_(std::move(real)), afterListing_(afterListing) {}

  void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
    real_->ListMatching(prefix, list);
    afterListing_(list);
  }

  void FindNamed(const std::vector<std::string>& names, std::vector<FoundEntry>& list) override {
    real_->FindNamed(names, list);
    afterListing_(list);
  }

  RenameOutcome Rename(const std::string& from, const std::string& to) override {
    return real_->Rename(from, to);
  }

 private:
  std::unique_ptr<Directory> real_;
  // Refers to the hook held by the file system object, which must outlive the directories it
  // opened.
  const ListingHookFileSystem::Hook& afterListing_;
};

}  // namespace

ListingHookFileSystem::ListingHookFileSystem(FileSystem& real, Hook afterListing)
    : real_(real), afterListing_(std::move(afterListing)) {}

std::unique_ptr<Directory> ListingHookFileSystem::OpenDirectory(const std::string& path) {
  std::unique_ptr<Directory> directory = real_.OpenDirectory(path);
  // Wrapping a null directory would only fail later, at its first listing.
  if (!directory) return nullptr;
  return std::make_unique<HookedDirectory>(std::move(directory), afterListing_);
}

}  // namespace swaptide
