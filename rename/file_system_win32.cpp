// The file system on Windows: a wildcard directory search and MoveFileW, on UTF-16 names that the
// core holds as WTF-8.

#include <windows.h>

#include <memory>
#include <optional>

#include "rename/dos_time_key.h"
#include "rename/file_system.h"
#include "system/ignore_result.h"
#include "system/system_message.h"
#include "text/wtf8.h"

namespace swaptide {
namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01.
std::int64_t SecondsSince1970(const FILETIME& time) {
  const std::uint64_t ticks = std::uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  return std::int64_t(ticks / 10'000'000) - 11'644'473'600;
}

// The last-write time shifted by the offset in force now, then DOS-packed.
std::int32_t TimeKey(const FILETIME& lastWrite) {
  FILETIME local;
  if (!FileTimeToLocalFileTime(&lastWrite, &local)) local = lastWrite;
  WORD date;
  WORD time;
  if (FileTimeToDosDateTime(&local, &date, &time)) {
    return std::int32_t(std::uint32_t(date) << 16 | time);
  }
  // Before 1980 or after 2107 the layout holds nothing: the nearest instant it can, as on Linux.
  return DosTimeKey(SecondsSince1970(local), 0);
}

[[noreturn]] void ThrowDirectoryError(DWORD error) { throw DirectoryError(SystemMessage(error)); }

struct SearchCloser {
  // Only read: a failed close loses nothing. So for the handles below.
  void operator()(HANDLE search) const { IgnoreResult(FindClose(search)); }
};
using Search = std::unique_ptr<void, SearchCloser>;

class Win32Directory : public Directory {
 public:
  // `path` ends in a backslash; `handle` holds the directory open for the pass, or is
  // INVALID_HANDLE_VALUE where it could not be opened so.
  Win32Directory(std::wstring path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
  ~Win32Directory() override {
    if (handle_ != INVALID_HANDLE_VALUE) IgnoreResult(CloseHandle(handle_));
  }
  Win32Directory(const Win32Directory&) = delete;
  Win32Directory& operator=(const Win32Directory&) = delete;

  void ListMatching(std::string_view prefix, std::vector<FoundEntry>& list) override {
    // The system matches the mask, case-insensitively, as its file system does.
    const std::wstring mask = path_ + Utf16FromWtf8(prefix) + L'*';
    WIN32_FIND_DATAW found;
    const HANDLE first =
        FindFirstFileExW(mask.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    if (first == INVALID_HANDLE_VALUE) {
      // Only this says the directory was searched and nothing matched; a missing path, a file
      // in the directory's place or a refusal must not pass for a quiet directory.
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return;
      ThrowDirectoryError(error);
    }
    const Search search(first);
    do {
      list.push_back({Wtf8FromUtf16(found.cFileName), TimeKey(found.ftLastWriteTime)});
    } while (FindNextFileW(search.get(), &found));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) ThrowDirectoryError(error);
  }

  void FindNamed(const std::vector<std::string>& names, std::vector<FoundEntry>& list) override {
    for (const std::string& name : names) {
      WIN32_FILE_ATTRIBUTE_DATA found;
      // Gone since it was reported, or not ours to look into: there is nothing to rename.
      if (!GetFileAttributesExW((path_ + Utf16FromWtf8(name)).c_str(), GetFileExInfoStandard,
                                &found)) {
        continue;
      }
      list.push_back({name, TimeKey(found.ftLastWriteTime)});
    }
  }

  RenameOutcome Rename(const std::string& from, const std::string& to) override {
    const std::wstring source = path_ + Utf16FromWtf8(from);
    if (const std::optional<RenameOutcome> held = WriterHolds(source)) return *held;
    // Never replaces an existing entry; onto its own name it succeeds. Nobody writes the entry
    // now, so a refusal for sharing is a program that holds it open without sharing its
    // deletion: a reader, or a writer that came in the instant since the look.
    if (MoveFileW(source.c_str(), (path_ + Utf16FromWtf8(to)).c_str())) {
      return RenameOutcome::Renamed();
    }
    const DWORD error = GetLastError();
    switch (error) {
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        return RenameOutcome::InUse();
      case ERROR_FILE_NOT_FOUND:
        return RenameOutcome::Gone();
      case ERROR_ALREADY_EXISTS:
      case ERROR_FILE_EXISTS:
        return RenameOutcome::NameTaken();
      default:
        return RenameOutcome::Refused(SystemMessage(error));
    }
  }

 private:
  // Whether a writer holds `path` open: the outcome to answer instead of moving it, or nothing
  // when it may be moved. A writer that shares deletion (as receivers and copy tools do) would
  // not stop the move; an open that shares reading and deletion but not writing fails with a
  // sharing violation while any handle has the file open for writing, whatever it shares. The
  // look is let go at once; an entry that cannot be looked at so is left to the move, which says
  // what it is.
  static std::optional<RenameOutcome> WriterHolds(const std::wstring& path) {
    const HANDLE look = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (look != INVALID_HANDLE_VALUE) {
      IgnoreResult(CloseHandle(look));
      return std::nullopt;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
      return RenameOutcome::StillBeingWritten();
    }
    return std::nullopt;
  }

  std::wstring path_;
  HANDLE handle_;
};

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<Directory> OpenDirectory(const std::string& path) override {
    // An empty text names no directory; it is not taken as the current drive's root.
    if (path.empty()) return nullptr;
    std::wstring directory = Utf16FromWtf8(path);
    if (directory.back() != L'\\') directory += L'\\';
    // Open without FILE_SHARE_DELETE for the pass, the directory cannot be renamed or removed
    // meanwhile, so the paths the search and the renames use keep naming it. Where that open
    // fails (another program holds the directory in a way ours conflicts with), the search by
    // path may still work, only without that guard; whether the directory is there at all the
    // search says.
    const HANDLE handle =
        CreateFileW(directory.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return std::make_unique<Win32Directory>(std::move(directory), handle);
  }

  bool IsDirectory(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Utf16FromWtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::string WriterCheck(const std::string&) override {
    return "the system, which says whether any program has a file open for writing";
  }
};

}  // namespace

std::unique_ptr<FileSystem> CreateSystemFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace swaptide
