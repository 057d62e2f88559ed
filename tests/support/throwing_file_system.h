#pragma once
// A file system on which every pass fails outside any single rename: opening the directory throws
// what the test gives, as running out of memory or handles would.

#include <exception>
#include <memory>
#include <string>

#include "rename/file_system.h"

namespace swaptide {

class ThrowingFileSystem : public FileSystem {
 public:
  explicit ThrowingFileSystem(std::exception_ptr failure) : failure_(std::move(failure)) {}

  std::unique_ptr<Directory> OpenDirectory(const std::string&) override {
    ++opened;
    std::rethrow_exception(failure_);
  }
  bool IsDirectory(const std::string&) override { return true; }
  std::string WriterCheck(const std::string&) override { return "none"; }

  int opened = 0;

 private:
  std::exception_ptr failure_;
};

}  // namespace swaptide
