#pragma once
// The two effects a rename pass has on the disk, behind an interface so that tests can make a
// rename throw or a file system refuse what a real one does not refuse on demand.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace swaptide {

// A directory that cannot be opened or listed; what() is the system's reason, as it words it.
class DirectoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One entry of a directory search.
struct FoundEntry {
  std::string name;      // the name exactly as the kernel reports it (bytes, no directory part)
  std::int32_t timeKey;  // last-write time in local time, DOS-packed; compared as signed
};

// What became of one rename.
struct RenameOutcome {
  enum class Kind {
    kRenamed,            // under its new name now (or the new name is its own)
    kStillBeingWritten,  // a writer holds it open: left under its name for a later pass
    kInUse,              // held open, not for writing, by a program that refuses its move: left
                         // under its name for a later pass
    kGone,               // no longer there: another program took it since the listing
    kRefused,            // the system refused: the new name is taken, access denied, ...
  };
  Kind kind = Kind::kRenamed;
  std::string reason;  // for a refusal, the system's reason as it words it; else empty

  static RenameOutcome Renamed() { return {}; }
  static RenameOutcome StillBeingWritten() { return {Kind::kStillBeingWritten, {}}; }
  static RenameOutcome InUse() { return {Kind::kInUse, {}}; }
  static RenameOutcome Gone() { return {Kind::kGone, {}}; }
  static RenameOutcome Refused(std::string reason) { return {Kind::kRefused, std::move(reason)}; }
  // The commonest refusal, in the same words on every platform.
  static RenameOutcome NameTaken() { return Refused("the new name is taken"); }

  bool operator==(const RenameOutcome&) const = default;
};

// A directory opened for the length of one pass. Every call is relative to the opened directory,
// so a path renamed or replaced meanwhile never redirects the pass elsewhere.
class Directory {
 public:
  virtual ~Directory() = default;

  // Appends every entry whose name begins with `prefix` (ASCII letters compared without case),
  // in the order the system reports them. Every kind of entry qualifies; none is opened. Throws
  // DirectoryError when the listing fails; no match is no failure.
  virtual void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) = 0;

  // Appends each of `names` that an entry here still bears, with its time key, in the order
  // given, without listing the directory: what a watch reported is looked up by name alone. A
  // name no longer here is left out; none is opened. Prepares the renames as ListMatching does,
  // in its place.
  virtual void FindNamed(const std::vector<std::string>& names, std::vector<FoundEntry>& list) = 0;

  // Renames `from` to `to` within this directory, unless a writer still holds it open: a file
  // is never handed on under its new name half written. Never replaces an existing entry. A
  // crash at any instant leaves the entry under one of its names, and nothing else that
  // OpenDirectory does not clear. May throw.
  virtual RenameOutcome Rename(const std::string& from, const std::string& to) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens `path` for one pass, having first cleared what a crash left of an earlier Rename
  // anywhere; nullptr when it is empty. Throws DirectoryError when it is
  // missing, unreadable or not a directory, here or, where only the search can tell, from
  // ListMatching.
  virtual std::unique_ptr<Directory> OpenDirectory(const std::string& path) = 0;

  // Whether `path` names an existing directory (a link to one counts).
  virtual bool IsDirectory(const std::string& path) = 0;

  // How Rename tells that a file in the directory `path` is still being written, in words for
  // the people who run the program that follow "Writer check for <path>: ".
  virtual std::string WriterCheck(const std::string& path) = 0;
};

// The file system of the platform this build is for.
std::unique_ptr<FileSystem> CreateSystemFileSystem();

}  // namespace swaptide
