#pragma once
// A temporary directory on real disk for one Windows test (under Wine, inside the prefix), with
// names in WTF-8 as the core holds them.

#include <windows.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/file_bytes.h"
#include "text/wtf8.h"

namespace swaptide {

// The names in `directory`, exactly as the system reports them.
inline std::set<std::wstring> WideNames(const std::wstring& directory) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.insert(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Removes `path` and everything under it, read-only entries included.
inline void RemoveTree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    for (const std::wstring& name : WideNames(path)) RemoveTree(path + L"\\" + name);
    RemoveDirectoryW(path.c_str());
  } else {
    DeleteFileW(path.c_str());
  }
}

class Win32ScratchDirectory {
 public:
  Win32ScratchDirectory() : root_(MakeRoot()) {}
  ~Win32ScratchDirectory() { RemoveTree(root_); }
  Win32ScratchDirectory(const Win32ScratchDirectory&) = delete;
  Win32ScratchDirectory& operator=(const Win32ScratchDirectory&) = delete;

  std::string Root() const { return Wtf8FromUtf16(root_); }
  std::string Path(const std::string& name) const { return Root() + "\\" + name; }
  std::wstring WidePath(const std::string& name) const {
    return root_ + L"\\" + Utf16FromWtf8(name);
  }
  std::set<std::wstring> WideNames() const { return swaptide::WideNames(root_); }

  // Makes a file holding `content`, with `attributes` (hidden, read-only, ...) set afterwards.
  void WriteFile(const std::string& name, const std::string& content,
                 DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
    const HANDLE file = CreateFileW(WidePath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + name);
    DWORD written = 0;
    ::WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
    CloseHandle(file);
    SetFileAttributesW(WidePath(name).c_str(), attributes);
  }

  std::string ReadFile(const std::string& name) const { return FileBytes(WidePath(name)); }

  // Sets the entry's last-write time, given in seconds since 1970 UTC.
  void SetLastWriteTime(const std::string& name, std::int64_t utcSeconds) const {
    const std::uint64_t ticks = std::uint64_t(utcSeconds + 11'644'473'600) * 10'000'000;
    const FILETIME time{DWORD(ticks), DWORD(ticks >> 32)};
    const HANDLE entry = CreateFileW(WidePath(name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool set = entry != INVALID_HANDLE_VALUE && SetFileTime(entry, nullptr, nullptr, &time);
    if (entry != INVALID_HANDLE_VALUE) CloseHandle(entry);
    if (!set) throw std::runtime_error("cannot set the time of " + name);
  }

  void MakeDirectory(const std::string& name) const {
    if (!CreateDirectoryW(WidePath(name).c_str(), nullptr)) {
      throw std::runtime_error("cannot make " + name);
    }
  }

 private:
  static std::wstring MakeRoot() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    for (unsigned attempt = 0; length > 0 && attempt < 1000; ++attempt) {
      const std::wstring root = std::wstring(temp, length) + L"swaptide-test-" +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(attempt);
      if (CreateDirectoryW(root.c_str(), nullptr)) return root;
    }
    // An empty root would put the test's files at the top of the drive.
    throw std::runtime_error("no temporary directory");
  }

  const std::wstring root_;
};

}  // namespace swaptide
