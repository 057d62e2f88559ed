#pragma once
// The claims on new names that are in progress, kept on disk so that one a crash interrupted is
// cleared at the next pass rather than left as an empty entry under the new name for good. A
// directory is moved onto a claim where the file system has no RENAME_NOREPLACE; earlier versions
// moved files so as well, and what a crash left of those is cleared alike.

#include <cstdint>
#include <string>
#include <utility>

#include "system/file_descriptor.h"

namespace swaptide {

// One claim: made in `directory` for the rename of `from` to `to`.
struct ClaimRecord {
  std::string directory;            // its path
  std::int64_t fileSystemType = 0;  // statfs f_type there, so that the mount point of a volume
                                    // not mounted now is not taken for the volume
  std::string from, to;
  std::string claim;        // the name the claim is made under: `to` or, where the file
                            // system ignores letter case, `to` in the other case
  std::int64_t marker = 0;  // the modification time set on the claim
};

// `name` with the case of every ASCII letter turned over.
std::string OtherLetterCase(const std::string& name);

// $XDG_STATE_HOME/swaptide/claims, ~/.local/state/swaptide/claims by default (the home the
// password file gives where HOME is unset or relative); empty when none names an absolute folder.
std::string DefaultClaimJournalPath();

class ClaimJournal {
 public:
  // The record Begin appended, with the journal locked against other processes while it lives.
  // Its end drops the record and lets go of the lock, on every way out, an exception's included.
  // Empty when Begin could not append: then no claim may be made.
  class Entry {
   public:
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();
    explicit operator bool() const { return bool(fd_); }

   private:
    friend class ClaimJournal;
    Entry(FileDescriptor fd, long before) : fd_(std::move(fd)), before_(before) {}

    const FileDescriptor fd_;  // the journal, open and locked
    const long before_ = 0;    // its length before the record
  };

  // Kept at `path` (its folder made 0700 when missing); with an empty path every Begin fails.
  explicit ClaimJournal(std::string path);
  ClaimJournal(const ClaimJournal&) = delete;
  ClaimJournal& operator=(const ClaimJournal&) = delete;

  // Locks the journal and appends `record`, on disk before it returns. A journal that cannot be
  // had at all is said once on standard error, with why.
  [[nodiscard]] Entry Begin(const ClaimRecord& record);

  // Clears every claim a crash left: an entry under the claim's exact name that is still the
  // empty one made (its name in the other letter case, or the marker) while `from` still exists.
  // Anything else under that name is left alone. Records whose directory cannot be looked at now
  // are kept for the next time.
  void Settle();

 private:
  void SayRefused(const std::string& why);

  const std::string path_;
  bool saidRefused_ = false;
};

}  // namespace swaptide
