#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "rename/claim_journal.h"
#include "system/diagnostics.h"
#include "system/file_descriptor.h"
#include "system/ignore_result.h"
#include "system/sync_folder.h"

namespace swaptide {
namespace {

// A record is "C" and its six fields as netstrings ("<length>:<bytes>,"), then a line break, so
// that names of any bytes fit and a record torn by a crash is told from a whole one.
void AppendField(std::string& out, const std::string& field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
  out += ',';
}

std::string Encoded(const ClaimRecord& record) {
  std::string out = "C";
  AppendField(out, record.directory);
  AppendField(out, std::to_string(record.fileSystemType));
  AppendField(out, record.from);
  AppendField(out, record.to);
  AppendField(out, record.claim);
  AppendField(out, std::to_string(record.marker));
  out += '\n';
  return out;
}

bool ReadField(const std::string& in, std::size_t& at, std::string& field) {
  const std::size_t colon = in.find(':', at);
  if (colon == std::string::npos || colon == at || colon - at > 9) return false;
  std::size_t length = 0;
  for (std::size_t i = at; i < colon; ++i) {
    if (in[i] < '0' || in[i] > '9') return false;
    length = length * 10 + std::size_t(in[i] - '0');
  }
  if (in.size() - colon - 1 < length + 1 || in[colon + 1 + length] != ',') return false;
  field.assign(in, colon + 1, length);
  at = colon + length + 2;
  return true;
}

bool ReadNumber(const std::string& in, std::size_t& at, std::int64_t& number) {
  std::string text;
  if (!ReadField(in, at, text) || text.empty()) return false;
  char* end = nullptr;
  number = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0';
}

// The whole records at the journal's start; `end` is where the last of them ends.
std::vector<ClaimRecord> Decoded(const std::string& in, std::size_t& end) {
  std::vector<ClaimRecord> records;
  end = 0;
  for (;;) {
    std::size_t at = end;
    ClaimRecord record;
    if (at >= in.size() || in[at++] != 'C' || !ReadField(in, at, record.directory) ||
        !ReadNumber(in, at, record.fileSystemType) || !ReadField(in, at, record.from) ||
        !ReadField(in, at, record.to) || !ReadField(in, at, record.claim) ||
        !ReadNumber(in, at, record.marker) || at >= in.size() || in[at] != '\n') {
      return records;
    }
    end = at + 1;
    records.push_back(std::move(record));
  }
}

std::string ContentOf(int fd) {
  std::string content;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return content;
    content.append(buffer, std::size_t(got));
    at += got;
  }
}

bool Lock(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Makes every missing folder on the way to `path` (0700), each one's making on disk.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) == 0) {
      if (!SyncFolder(folder.substr(0, folder.rfind('/')))) return false;
    } else if (errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// The journal open, made with its folders when missing; none when it cannot be had.
FileDescriptor OpenOrMake(const std::string& path) {
  FileDescriptor fd(open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd || errno != ENOENT) return fd;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeFolders(folder)) return {};
  FileDescriptor made(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!made) return FileDescriptor(errno == EEXIST ? open(path.c_str(), O_RDWR | O_CLOEXEC) : -1);
  if (!SyncFolder(folder)) return {};
  return made;
}

// Whether `directory` holds an entry spelt exactly `name`: where letter case is ignored, fstatat
// finds the entry under any spelling, so only the listing tells.
bool HoldsExactly(int directory, const std::string& name) {
  FileDescriptor copy(dup(directory));
  DIR* const dir = copy ? fdopendir(copy.Get()) : nullptr;
  if (dir == nullptr) return false;
  copy.Release();  // the stream's now
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (name == entry->d_name) {
      found = true;
      break;
    }
  }
  // Only read: a failed close loses nothing.
  IgnoreResult(closedir(dir));
  return found;
}

// Clears what `record` left; false to keep it for later, when its directory cannot be looked at.
bool Settled(const ClaimRecord& record) {
  const FileDescriptor dir(open(record.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return false;
  struct statfs fileSystem;
  if (fstatfs(dir.Get(), &fileSystem) != 0 ||
      std::int64_t(fileSystem.f_type) != record.fileSystemType) {
    return false;
  }
  struct stat claim, from;
  // Spelt in the other case, the name is the claim's mark from the instant it was made; spelt as
  // the new name, the entry must carry the marker, which the rename's file does not.
  if (HoldsExactly(dir.Get(), record.claim) &&
      fstatat(dir.Get(), record.claim.c_str(), &claim, AT_SYMLINK_NOFOLLOW) == 0 &&
      (record.claim != record.to || claim.st_mtim.tv_sec == record.marker) &&
      fstatat(dir.Get(), record.from.c_str(), &from, AT_SYMLINK_NOFOLLOW) == 0) {
    // rmdir refuses a folder that is not empty; a file must still be empty. A refusal is the
    // answer, not a failure: what another program filled is its own.
    if (S_ISDIR(claim.st_mode)) {
      IgnoreResult(unlinkat(dir.Get(), record.claim.c_str(), AT_REMOVEDIR));
    } else if (S_ISREG(claim.st_mode) && claim.st_size == 0) {
      IgnoreResult(unlinkat(dir.Get(), record.claim.c_str(), 0));
    }
  }
  return true;
}

}  // namespace

std::string OtherLetterCase(const std::string& name) {
  std::string other = name;
  for (char& c : other) {
    if (c >= 'a' && c <= 'z') {
      c = char(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = char(c - 'A' + 'a');
    }
  }
  return other;
}

std::string DefaultClaimJournalPath() {
  // Relative values are to be ignored, as the XDG base directory rules have it.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/swaptide/claims";
  // As the settings store does: a service started with no HOME still has one in the password file.
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/swaptide/claims";
  return {};
}

ClaimJournal::ClaimJournal(std::string path) : path_(std::move(path)) {}

ClaimJournal::Entry ClaimJournal::Begin(const ClaimRecord& record) {
  if (path_.empty()) {
    SayRefused(
        "no folder to keep it in: neither XDG_STATE_HOME nor HOME nor the password file "
        "names an absolute one");
    return {};
  }
  FileDescriptor fd = OpenOrMake(path_);
  if (!fd) {
    SayRefused(path_ + ": " + std::strerror(errno));
    return {};
  }
  if (!Lock(fd.Get())) return {};
  // A record torn by a crash would hide every record after it.
  std::size_t end = 0;
  Decoded(ContentOf(fd.Get()), end);
  const std::string encoded = Encoded(record);
  if (ftruncate(fd.Get(), off_t(end)) != 0 ||
      pwrite(fd.Get(), encoded.data(), encoded.size(), off_t(end)) != ssize_t(encoded.size()) ||
      fdatasync(fd.Get()) != 0) {
    // Nothing is claimed, so a record half there claims nothing either.
    return {};
  }
  return Entry(std::move(fd), long(end));
}

ClaimJournal::Entry::~Entry() {
  if (!fd_) return;
  // The caller may still read why its claim failed.
  const int error = errno;
  // Not synced: a record that comes back after a power cut finds its claim gone and is dropped.
  // Nor checked: one a failed truncation leaves behind is such a record, dropped at the next
  // settling. The descriptor's close lets go of the lock.
  IgnoreResult(ftruncate(fd_.Get(), before_));
  errno = error;
}

// Once: every claim after the first fails the same way.
void ClaimJournal::SayRefused(const std::string& why) {
  if (saidRefused_) return;
  saidRefused_ = true;
  PrintDiagnostic(LogPriority::kWarning,
                  "Cannot keep the claim journal, so directories are not renamed where the file "
                  "system has no no-replace rename (exFAT, FUSE): " +
                      why);
}

void ClaimJournal::Settle() {
  if (path_.empty()) return;
  const FileDescriptor fd(open(path_.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) return;
  struct stat journal;
  if (fstat(fd.Get(), &journal) != 0 || journal.st_size == 0 || !Lock(fd.Get())) return;
  std::size_t end = 0;
  bool allSettled = true;
  for (const ClaimRecord& record : Decoded(ContentOf(fd.Get()), end)) {
    allSettled &= Settled(record);
  }
  // Kept records stay as they were written; settling them again later changes nothing. A failed
  // truncation leaves the settled ones to be settled again at the next pass, as kept ones are.
  IgnoreResult(ftruncate(fd.Get(), allSettled ? 0 : off_t(end)));
}

}  // namespace swaptide
