#pragma once
// The claims on new names that are in progress, kept on disk so that one a crash interrupted is
// cleared at the next pass rather than left as an empty entry under the new name for good. A
// directory is moved onto a claim where the file system has no RENAME_NOREPLACE; earlier versions
// moved files so as well, and what a crash left of those is cleared alike.

#include <cstdint>
#include <string>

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
  // Kept at `path` (its folder made 0700 when missing); with an empty path every Begin fails.
  explicit ClaimJournal(std::string path);
  ClaimJournal(const ClaimJournal&) = delete;
  ClaimJournal& operator=(const ClaimJournal&) = delete;

  // Locks the journal against other processes and appends `record`, on disk before it returns.
  // False when it cannot: then no claim may be made. A journal that cannot be had at all is said
  // once on standard error, with why.
  bool Begin(const ClaimRecord& record);
  // Drops the record Begin appended and lets go of the lock.
  void End();

  // Clears every claim a crash left: an entry under the claim's exact name that is still the
  // empty one made (its name in the other letter case, or the marker) while `from` still exists.
  // Anything else under that name is left alone. Records whose directory cannot be looked at now
  // are kept for the next time.
  void Settle();

 private:
  void SayRefused(const std::string& why);

  const std::string path_;
  bool saidRefused_ = false;
  int fd_ = -1;      // open and locked between Begin and End
  long before_ = 0;  // the journal's length before Begin appended
};

}  // namespace swaptide
