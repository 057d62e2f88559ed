#pragma once
// A file system whose rename is one call on the disk, wrapped so that what another program does
// runs just before that call: the only step between calls such a rename has.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rename/file_system.h"

namespace swaptide {

class OneCallRenames : public FileSystem {
 public:
  explicit OneCallRenames(FileSystem& real) : real_(real) {}

  // Runs `between` once, before call `step` (from 0) of the next rename; a rename of one call has
  // no later step.
  void Before(int step, std::function<void()> between) {
    pending_ = step == 0 ? std::move(between) : nullptr;
    ran_ = false;
  }
  bool Ran() const { return ran_; }

  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override {
    std::unique_ptr<Directory> real = real_.OpenDirectory(path);
    if (!real) return nullptr;
    return std::make_unique<Wrapped>(std::move(real), *this);
  }
  bool IsDirectory(const std::string& path) override { return real_.IsDirectory(path); }
  std::string WriterCheck(const std::string& path) override { return real_.WriterCheck(path); }

 private:
  class Wrapped : public Directory {
   public:
    Wrapped(std::unique_ptr<Directory> real, OneCallRenames& owner)
        : real_(std::move(real)), owner_(owner) {}
    void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
      real_->ListMatching(prefix, list);
    }
    void FindNamed(const std::vector<std::string>& names, std::vector<FoundEntry>& list) override {
      real_->FindNamed(names, list);
    }
    RenameOutcome Rename(const std::string& from, const std::string& to) override {
      if (owner_.pending_) {
        const std::function<void()> between = std::exchange(owner_.pending_, nullptr);
        owner_.ran_ = true;
        between();
      }
      return real_->Rename(from, to);
    }

   private:
    std::unique_ptr<Directory> real_;
    OneCallRenames& owner_;
  };

  FileSystem& real_;
  std::function<void()> pending_;
  bool ran_ = false;
};

}  // namespace swaptide
